; The per-user installer "ventrale-setup.exe".
;   makensis -DSTAGE=<folder with ventrale.exe, ventrale-pdf.exe, their DLLs and Qt's plugins>
;            -DOUTFILE=<path of ventrale-setup.exe> [-DVERSION=1.0.4+5] installer.nsi
; It installs into the user's own programs folder, needs no administrator, adds a Start-menu entry
; with the program's icon and an entry in the list of installed programs; the uninstaller removes
; only what it installed, never the user's documents and settings.
; A 64-bit installer for the 64-bit program.
Target amd64-unicode
!ifndef STAGE
  !error "STAGE must name the folder to install"
!endif
!ifndef OUTFILE
  !define OUTFILE "ventrale-setup.exe"
!endif
!ifndef VERSION
  !define VERSION "1.0.4+5"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ventrale"

Name "Ventrale"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Ventrale"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
Icon "${__FILEDIR__}\ventrale.ico"
UninstallIcon "${__FILEDIR__}\ventrale.ico"

; No folder choice: the program's folder is its own, so the uninstaller may remove it whole.
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Ventrale"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Ventrale.lnk" "$INSTDIR\ventrale.exe" "" "$INSTDIR\ventrale.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Ventrale"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "korvani"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ventrale.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The documents and settings live in the user's application-data folder, not in $INSTDIR, and
; stay where they are.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Ventrale.lnk"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
