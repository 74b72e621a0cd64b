; The Windows installer: the programs with their Qt and compiler DLLs, a Start menu entry, an
; optional Windows service, and an uninstaller that removes what was installed and keeps the shop's
; settings and store (they live in the working folder, never in the program's folder).
; Built by scripts/windows, which passes:
;   ORIGEN    the folder of the files to install, as they lie
;   ARCHIVOS  an include with a File line per file, and BORRA one with their Delete lines
;   VERSION   the program's version, SALIDA the installer's file
;   ENTORNO   the service's environment as REG_MULTI_SZ in regedit's hex form

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define NOMBRE "Zelvanto"
!define DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvanto"
; The working folder: the Dravonquil root's Zelvanto folder, where the settings and the store live.
!define CARPETA_TRABAJO "C:\Dravonquil\Zelvanto"

Name "${NOMBRE}"
OutFile "${SALIDA}"
InstallDir "$PROGRAMFILES64\Zelvanto"
InstallDirRegKey HKLM "Software\Zelvanto" "Instalado"
RequestExecutionLevel admin
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1034 "ProductName" "${NOMBRE}"
VIAddVersionKey /LANG=1034 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1034 "FileDescription" "Instalador de Zelvanto"
VIAddVersionKey /LANG=1034 "LegalCopyright" "Equipo Zelvanto"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"


Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Zelvanto (programa y escritorio)" SeccionPrograma
  SectionIn RO
  SetOutPath "$INSTDIR"
  !include "${ARCHIVOS}"
  CreateDirectory "${CARPETA_TRABAJO}"
  ; The menu entry starts the desktop in the working folder.
  SetOutPath "${CARPETA_TRABAJO}"
  CreateDirectory "$SMPROGRAMS\Zelvanto"
  CreateShortcut "$SMPROGRAMS\Zelvanto\Zelvanto.lnk" "$INSTDIR\zelvanto.exe"
  CreateShortcut "$SMPROGRAMS\Zelvanto\Desinstalar Zelvanto.lnk" "$INSTDIR\Desinstalar.exe"
  WriteUninstaller "$INSTDIR\Desinstalar.exe"
  WriteRegStr HKLM "Software\Zelvanto" "Instalado" "$INSTDIR"
  WriteRegStr HKLM "${DESINSTALAR}" "DisplayName" "${NOMBRE}"
  WriteRegStr HKLM "${DESINSTALAR}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${DESINSTALAR}" "Publisher" "Equipo Zelvanto"
  WriteRegStr HKLM "${DESINSTALAR}" "DisplayIcon" "$INSTDIR\zelvanto.exe"
  WriteRegStr HKLM "${DESINSTALAR}" "UninstallString" '"$INSTDIR\Desinstalar.exe"'
  WriteRegStr HKLM "${DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /S'
  WriteRegDWORD HKLM "${DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKLM "${DESINSTALAR}" "NoRepair" 1
SectionEnd

; Off unless chosen: the desktop in the notification area is the program of a shop; the service is
; for a PC where nobody logs in. It starts with Windows, in the working folder, once configured.
Section /o "Servicio de Windows (envía sin sesión abierta)" SeccionServicio
  nsExec::ExecToLog 'sc.exe create Zelvanto binPath= "\"$INSTDIR\zelvanto-servicio.exe\" --servicio" start= auto DisplayName= "Zelvanto"'
  WriteRegStr HKLM "SYSTEM\CurrentControlSet\Services\Zelvanto" "Description" "Lleva los precios de Microsip a las básculas"
  WriteRegMultiStr /REGEDIT5 HKLM "SYSTEM\CurrentControlSet\Services\Zelvanto" "Environment" ${ENTORNO}
  WriteRegStr HKLM "Software\Zelvanto" "Servicio" "1"
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Zelvanto necesita Windows de 64 bits."
    Abort
  ${EndIf}
  SetRegView 64
  ; For every user of the PC: the menu entry in the common Start menu.
  SetShellVarContext all
  ; /SERVICIO chooses the service, for a silent install (/S /SERVICIO).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/SERVICIO" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SeccionServicio} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegStr $0 HKLM "Software\Zelvanto" "Servicio"
  ${If} $0 == "1"
    nsExec::ExecToLog 'sc.exe stop Zelvanto'
    Sleep 2000
    nsExec::ExecToLog 'sc.exe delete Zelvanto'
  ${EndIf}
  !include "${BORRA}"
  Delete "$INSTDIR\Desinstalar.exe"
  Delete "$SMPROGRAMS\Zelvanto\Zelvanto.lnk"
  Delete "$SMPROGRAMS\Zelvanto\Desinstalar Zelvanto.lnk"
  RMDir "$SMPROGRAMS\Zelvanto"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${DESINSTALAR}"
  DeleteRegKey HKLM "Software\Zelvanto"
SectionEnd
