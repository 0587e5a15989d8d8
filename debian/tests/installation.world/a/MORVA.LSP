;MORVA.LSP - the test diskette's AutoLISP interface
(SETQ MORVAP 1.6190) ;Text pitch factor
(SETQ MORVAT 1.5000) ;Table tolerance factor
(SETQ MORVAM NIL) ;Memory management, NIL = enable
(SETQ MORVAS NIL) ;Sort by insert point
(SETQ MORVAR NIL) ;Restore files, NIL = disable
(SETQ MORVAC NIL) ;COM port resets, NIL = disable
(SETQ MORVAB T) ;Extended AutoLISP
(SETQ MORVAL "A:/") ;Lisp file directory
(SETQ MORVAD NIL) ;Read/Write directory

;MORVA: a command loads its routine file when first used.
(DEFUN ZNPLSP (FILE CMD)
  (IF (LOAD (STRCAT MORVAL FILE) NIL) (EVAL (LIST (READ CMD))))
  (PRINC)
)
(DEFUN C:CE () (ZNPLSP "ZNPE40" "C:CE"))
(DEFUN C:CC () (ZNPLSP "ZNPC40" "C:CC"))
(PRINC) ;END OF FILE
