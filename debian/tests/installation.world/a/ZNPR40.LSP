;ZNPR40.LSP - routine C:CR of the test diskette
(DEFUN C:CR () (PRINC "\nCR") (PRINC))
(PRINC)
