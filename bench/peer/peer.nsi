; The peer installer of the benchmark: writes the same three files as setup.exe into the
; folder given with /D=, and nothing else (no uninstaller of its own, no plug-ins, no registry).
; makensis /DOUT_FILE=... /DIMAGE=... /DUNINSTALLER=... /DRICH_EDIT=... [/DUNCOMPRESSED] peer.nsi
Unicode false
Name "Morvalen"
OutFile "${OUT_FILE}"
InstallDir "C:\peer"
RequestExecutionLevel admin
!ifdef UNCOMPRESSED
SetCompress off
!endif

Section
  SetOutPath "$INSTDIR"
  File "/oname=Morvalen.exe" "${IMAGE}"
  File "/oname=uninstall.exe" "${UNINSTALLER}"
  File "/oname=riched32.dll" "${RICH_EDIT}"
SectionEnd
