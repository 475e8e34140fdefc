; The Windows installer of Tovelisk (Debian's NSIS, `make windows`).
; Installs for the current user only, without administrator rights: the
; program under %LOCALAPPDATA%\Programs\Tovelisk, a Start-menu entry and an
; uninstaller listed in the user's installed programs. The user's data
; (%LOCALAPPDATA%\Quilventaro) is never touched, on install or uninstall.
;   makensis -DVERSION=x.y.z -DEXE=tovelisk.exe -DICONE=tovelisk.ico -DSORTIE=Tovelisk-Setup.exe tovelisk.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovelisk"

Name "Tovelisk"
OutFile "${SORTIE}"
InstallDir "$LOCALAPPDATA\Programs\Tovelisk"
InstallDirRegKey HKCU "Software\Tovelisk" "InstallDir"
BrandingText "Tovelisk ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Tovelisk"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Tovelisk"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Tovelisk"

!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tovelisk.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one used when Windows' own is not among them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Italian"

Section "Tovelisk"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=tovelisk.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Tovelisk.lnk" "$INSTDIR\tovelisk.exe" "" "$INSTDIR\tovelisk.exe" 0
  WriteRegStr HKCU "Software\Tovelisk" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayName" "Tovelisk"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "Publisher" "Tovelisk"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "DisplayIcon" "$INSTDIR\tovelisk.exe"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoModify" 1
  WriteRegDWORD HKCU "${CLE_DESINSTALLATION}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes; the folder itself only when empty.
; The data folder, with the projects, catalogue and stock, is left as it is.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Tovelisk.lnk"
  Delete "$INSTDIR\tovelisk.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${CLE_DESINSTALLATION}"
  DeleteRegKey HKCU "Software\Tovelisk"
SectionEnd
