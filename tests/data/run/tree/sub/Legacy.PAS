{ Delphi unit }
unit Legacy;
(* old *)
begin
end.
