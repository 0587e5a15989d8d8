;MORVA.LSP
   (SETQ MORVAP 1.5) ;pitch
(SETQ MORVAT 1.0)

;(SETQ MORVAM T)
(SETQ MORVAS NIL)
  
(setq morvar t)
(SETQ MORVAC NIL)
(SETQ MORVAB T)
(SETQ MORVAL "A:/")
   (SETQ MORVAD NIL)
(DEFUN C:LONG () (PRINC "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"))
(PRINC) ;END OF FILE
