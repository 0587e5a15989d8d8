;ZNPP40.LSP - routine C:CP of the test diskette
(DEFUN C:CP () (PRINC "\nCP") (PRINC))
(PRINC)
