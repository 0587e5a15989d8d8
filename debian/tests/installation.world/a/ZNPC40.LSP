;ZNPC40.LSP - routine C:CC of the test diskette
(DEFUN C:CC () (PRINC "\nCC") (PRINC))
(PRINC)
