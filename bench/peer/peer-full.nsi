; The peer installer of the user's-wait benchmark: the same work as setup.exe after its settings
; page: the three files, the uninstall entry with the same fifteen values, the program's folder in
; the Start menu (program, uninstaller, website) and the desktop shortcut, then a report box.
; makensis /DOUT_FILE=... /DIMAGE=... /DUNINSTALLER=... /DRICH_EDIT=... [/DNO_CRC] peer-full.nsi
Unicode true
Name "Morvalen"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES\Morvalen"
RequestExecutionLevel admin
AutoCloseWindow true
!ifdef NO_CRC
CRCCheck off
!endif

Page directory
Page instfiles

!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvalen"

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=Morvalen.exe" "${IMAGE}"
  File "/oname=uninstall.exe" "${UNINSTALLER}"
  File "/oname=riched32.dll" "${RICH_EDIT}"
  WriteRegStr HKLM "${ENTRY}" "DisplayName" "Морвален"
  WriteRegStr HKLM "${ENTRY}" "UninstallString" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${ENTRY}" "DisplayIcon" "$INSTDIR\Morvalen.exe"
  WriteRegStr HKLM "${ENTRY}" "DisplayVersion" "1500"
  WriteRegDWORD HKLM "${ENTRY}" "VersionMajor" 1500
  WriteRegDWORD HKLM "${ENTRY}" "VersionMinor" 0
  WriteRegStr HKLM "${ENTRY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ENTRY}" "Publisher" "Morvalen Studio"
  WriteRegStr HKLM "${ENTRY}" "URLInfoAbout" "http://www.morvalen.example"
  WriteRegStr HKLM "${ENTRY}" "HelpLink" "http://www.morvalen.example/Morvalen.htm"
  WriteRegStr HKLM "${ENTRY}" "URLUpdateInfo" "http://www.morvalen.example/Morvalen.htm"
  WriteRegDWORD HKLM "${ENTRY}" "NoModify" 1
  WriteRegDWORD HKLM "${ENTRY}" "NoRepair" 1
  WriteRegDWORD HKLM "${ENTRY}" "EstimatedSize" 0
  WriteRegStr HKLM "${ENTRY}" "InstallDate" "20260101"
  CreateDirectory "$SMPROGRAMS\Морвален"
  CreateShortCut "$SMPROGRAMS\Морвален\Морвален.lnk" "$INSTDIR\Morvalen.exe"
  CreateShortCut "$SMPROGRAMS\Морвален\Удаление программы.lnk" "$INSTDIR\uninstall.exe"
  WriteINIStr "$SMPROGRAMS\Морвален\Интернет-сайт программы.url" "InternetShortcut" "URL" "http://www.morvalen.example"
  CreateShortCut "$DESKTOP\Морвален.lnk" "$INSTDIR\Morvalen.exe"
  MessageBox MB_OK "Установка завершена."
SectionEnd
