;MORVA.LSP - AutoLISP interface of the MORVA editor v4.03 (sample)
;Loaded from ACAD.LSP; the SETQ lines are rewritten by MORVAIN.
;
(SETQ MORVAP 1.6190) ;Text pitch factor, default 1.619, range 1.0 to 2.0
(SETQ MORVAT 1.0000) ;Table tolerance factor, default 1.5, range 0.1 to 2.0
(SETQ MORVAM NIL) ;Disable memory management, T = disable, NIL = enable
(SETQ MORVAS NIL) ;Sort by LLH coordinates, T = LLH, NIL = insert point
(SETQ MORVAR NIL) ;Enable restore files, T = enable, NIL = disable
(SETQ MORVAC NIL) ;Enable COM port resets, T = enable, NIL = disable
(SETQ MORVAB T) ;T = R10 Ext. AutoLISP/AutoCAD 386, NIL = R9/R10 Reg. AutoLISP
(SETQ MORVAL "A:/") ;MORVA's Lisp file directory, see MORVA Manual
   (SETQ MORVAD NIL) ;MORVA's Read/Write Directory, see MORVA Manual

;Each command loads its routine file on first use, then runs it.
(DEFUN MORVA-DEMAND (FILE CMD)
  (IF (NOT (LOAD (STRCAT MORVAL FILE) NIL))
    (PRINC (STRCAT "\nCannot load " FILE ".LSP"))
    (EVAL (LIST (READ CMD)))
  )
)
(DEFUN C:CE () (MORVA-DEMAND "ZNPE40" "C:CE"))
(DEFUN C:CC () (MORVA-DEMAND "ZNPC40" "C:CC"))
(DEFUN C:CJ () (MORVA-DEMAND "ZNPJ40" "C:CJ"))
(DEFUN C:CM () (MORVA-DEMAND "ZNPM40" "C:CM"))
(DEFUN C:CP () (MORVA-DEMAND "ZNPP40" "C:CP"))
(DEFUN C:CR () (MORVA-DEMAND "ZNPR40" "C:CR"))
(PRINC "\nMORVA 4.03 loaded.")
(PRINC) ;END OF FILE
