;MORVA40X.LSP - helpers of the test diskette
(DEFUN MORVA-FIRST (SS) (SSNAME SS 0))
(PRINC)
