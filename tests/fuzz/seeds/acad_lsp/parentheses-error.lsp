(DEFUN C:ZW () (COMMAND "ZOOM" "W"))
(DEFUN C:CE () (PRINC)) ; :)
; after
