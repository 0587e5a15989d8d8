; ACAD.LSP of the test workstation
(DEFUN C:ZE () (COMMAND "ZOOM" "E") (PRINC))
(PRINC)

;MORVA Version 4.03 Installation begins.
;MORVA.LSP - the test diskette's AutoLISP interface
(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0
(SETQ MORVAT 1.5000) ;Table tolerance factor, default 1.5, range 0.1 to 2.0
(SETQ MORVAM T) ;Disable memory management, T = disable, NIL = enable
(SETQ MORVAS NIL) ;Sort by LLH coordinates, T = LLH, NIL = insert point
(SETQ MORVAR NIL) ;Enable restore files, T = enable, NIL = disable
(SETQ MORVAC NIL) ;Enable COM port resets, T = enable, NIL = disable
(SETQ MORVAB T) ;T = R10 Ext. AutoLISP/AutoCAD 386, NIL = R9/R10 Reg. AutoLISP
(SETQ MORVAL "C:/MORVA/") ;MORVA's Lisp file directory, see MORVA Manual
(SETQ MORVAD "C:/MORVA/") ;MORVA's Read/Write Directory, see MORVA Manual
;MORVA: a command loads its routine file when first used.
(DEFUN ZNPLSP (FILE CMD)
  (IF (LOAD (STRCAT MORVAL FILE) NIL) (EVAL (LIST (READ CMD))))
  (PRINC)
)
(DEFUN C:CE () (ZNPLSP "ZNPE40" "C:CE"))
(DEFUN C:CC () (ZNPLSP "ZNPC40" "C:CC"))
;MORVA Version 4.03 Installation ends.
