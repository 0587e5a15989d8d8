;ZNPM40.LSP - routine C:CM of the test diskette
(DEFUN C:CM () (PRINC "\nCM") (PRINC))
(PRINC)
