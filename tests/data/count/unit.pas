{ kq-expect: total=8 code=4 blank=1 comment=3 }
unit Demo;
(* block
   comment *)
interface

procedure Run; // entry
begin { inline } end;
