rem kq-expect: total=8 code=5 blank=1 comment=2
@echo off
REM Build the project

set PREMIUM=1
:: a label used as a comment
echo "rem is not hidden by quotes"
@rem quiet note
