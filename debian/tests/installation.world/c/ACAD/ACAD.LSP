; ACAD.LSP of the test workstation
(DEFUN C:ZE () (COMMAND "ZOOM" "E") (PRINC))
;MORVA Version 3 hook, left by an earlier installation
(DEFUN C:CE ()
  (LOAD "C:/OLD/ZNPE30")
)
(PRINC)
