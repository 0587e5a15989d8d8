;ZNPJ40.LSP - routine C:CJ of the test diskette
(DEFUN C:CJ () (PRINC "\nCJ") (PRINC))
(PRINC)
