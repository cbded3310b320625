; The Windows installer (scripts/windows makes it with Debian's makensis): Kesto for the player
; alone, no administrator needed, in %LOCALAPPDATA%\Programs\Kesto, with a Start-menu entry and an
; uninstaller. The uninstaller takes the program away and keeps the player's records and settings
; (%APPDATA%\Kesto) and caches (%LOCALAPPDATA%\Kesto) unless the player asks it to remove them.
;   makensis -DVERSION=0.1.0 -DSTAGE=<folder of the zip> -DICON=kesto.ico -DOUTFILE=setup.exe installer.nsi
; A 64-bit installer, as the game is: it runs where only 64-bit programs do (a 64-bit Wine prefix).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"
!insertmacro un.GetOptions

Name "Kesto"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kesto"
InstallDirRegKey HKCU "Software\Kesto" "InstallFolder"
RequestExecutionLevel user
BrandingText "Kesto ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kesto"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kesto.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Finnish"

Section "Kesto"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The game's working folder is its own, where it finds assets\ and locale\.
  CreateShortCut "$SMPROGRAMS\Kesto.lnk" "$INSTDIR\kesto.exe" "" "$INSTDIR\kesto.exe" 0
  WriteRegStr HKCU "Software\Kesto" "InstallFolder" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Kesto"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Kesto developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kesto.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Kesto.lnk"
  ; Only what the installer put there: a file the player left in the folder stays, and so does it.
  RMDir /r "$INSTDIR\assets"
  RMDir /r "$INSTDIR\locale"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\README.txt"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Kesto"
  ; Silent (/S) uninstalls keep them; /REMOVEPLAYERFILES on the command line asks for it there.
  ClearErrors
  ${un.GetOptions} $CMDLINE "/REMOVEPLAYERFILES" $0
  IfErrors 0 remove
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Remove your best times, best runs and settings as well?$\r$\n($APPDATA\Kesto)" /SD IDNO IDYES remove
  Goto done
  remove:
    RMDir /r "$APPDATA\Kesto"
    RMDir /r "$LOCALAPPDATA\Kesto"
  done:
SectionEnd
