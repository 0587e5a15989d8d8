;ZNPE40.LSP - routine C:CE of the test diskette
(DEFUN C:CE () (PRINC "\nCE") (PRINC))
(PRINC)
