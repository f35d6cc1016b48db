; The per-user installer. The program keeps its settings, rule set and log
; beside itself, so it goes where the user may write without administrator
; rights: the user's own programs folder, never Program Files.
;
; The build (cmake/Release.cmake) passes generated files: DEFINES, with
; the product's name, version and maker, STAGE (the files to install) and
; OUTFILE, LANGTEXTS, the texts taken from the language packs, and
; GUIDEFILES, the user's guide and its pictures by name.
;
; Command line: /S silent, /D=FOLDER another folder (last on the line).
; The uninstaller: /S silent, /PURGE also deletes the user's own files.

Unicode true
!include /CHARSET=UTF8 "${DEFINES}"
!include "${GUIDEFILES}"
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; A second installation goes where the first one went.
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION_TEXT}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION_DOTTED}"
VIFileVersion "${VERSION_DOTTED}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION_TEXT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ABORTWARNING
!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_FINISHPAGE_RUN "$INSTDIR\qvTarvik.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The languages of the built-in packs; the first is used when the system's
; language is none of them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "TradChinese"
!include /CHARSET=UTF8 "${LANGTEXTS}"

Section "-Program"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\qvTarvik.exe"
  File "${STAGE}\qvTarvikA.exe"
  File "${STAGE}\qvTarvikC.exe"
  File "${STAGE}\qvTarvikCA.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\Lang"
  File "${STAGE}\Lang\example.ini.txt"
  !insertmacro GuideInstall
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Shortcuts start in the program's folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\qvTarvik.lnk" "$INSTDIR\qvTarvik.exe"
  CreateShortcut "${MENU_FOLDER}\qvTarvik (ANSI).lnk" "$INSTDIR\qvTarvikA.exe"

  ; The user's Add/Remove Programs entry.
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${RELEASE}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\qvTarvik.exe,0"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD HKCU "${UNINST_KEY}" "VersionMinor" ${VERSION_MINOR}
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

; What the installer put there; the folders go only when nothing else is left
; in them, so nothing the user added is ever deleted by a recursive removal.
Section "un.$(SetupProgram)" UnSecProgram
  SectionIn RO
  SetShellVarContext current
  Delete "$INSTDIR\qvTarvik.exe"
  Delete "$INSTDIR\qvTarvikA.exe"
  Delete "$INSTDIR\qvTarvikC.exe"
  Delete "$INSTDIR\qvTarvikCA.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Lang\example.ini.txt"
  !insertmacro GuideUninstall
  Delete "$INSTDIR\uninstall.exe"
  Delete "${MENU_FOLDER}\qvTarvik.lnk"
  Delete "${MENU_FOLDER}\qvTarvik (ANSI).lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd

; The files the programs write beside themselves, and the user's packs. By
; name, not by pattern: the folder may be one the user shares with other
; programs that keep files of the same kinds.
!macro DeleteUserFiles program
  Delete "$INSTDIR\${program}.exe.ini"
  Delete "$INSTDIR\${program}.exe.lang"
  Delete "$INSTDIR\${program}.exe.log"
  Delete "$INSTDIR\${program}.exe.log.bak"
!macroend
Section /o "un.$(SetupUserFiles)" UnSecUserFiles
  !insertmacro DeleteUserFiles qvTarvik
  !insertmacro DeleteUserFiles qvTarvikA
  !insertmacro DeleteUserFiles qvTarvikC
  !insertmacro DeleteUserFiles qvTarvikCA
  Delete "$INSTDIR\Lang\*.ini"
SectionEnd

Section "-un.Folders"
  RMDir "$INSTDIR\Lang"
  RMDir "$INSTDIR"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecProgram} $(SetupProgramInfo)
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecUserFiles} $(SetupUserFilesInfo)
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PURGE" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecUserFiles}
  ${EndIf}
FunctionEnd
