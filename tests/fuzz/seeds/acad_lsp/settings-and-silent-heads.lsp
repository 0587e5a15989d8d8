(SETQ MORVAP 1.619)
  (setq morvap 2)
;(SETQ MORVAM T)
;MORVA notes
;morva notes
; MORVA stays
(SETQ MORVAXYZ 1)
(DEFUN C:CE31 () (PRINC))
(DEFUN C:MORVAX ()
  (PRINC))
(defun znpc40 (a) a)
(DEFUN ZNPC40(A) A)
(DEFUN C:CEX () (PRINC))
(DEFUN C:CA () (PRINC)) (DEFUN C:CR () (PRINC))

   
