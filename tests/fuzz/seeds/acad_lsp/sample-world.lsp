; ACAD.LSP - loaded with every drawing on this workstation
(DEFUN C:ZW () (COMMAND "ZOOM" "W") (PRINC))
(DEFUN C:LS (/ NAME)
  (SETQ NAME (GETSTRING "\nLayer to set: "))
  (COMMAND "LAYER" "S" NAME "")
  (PRINC)
)
;Old text editor hook, from an earlier MORVA
(DEFUN C:CE ()
  (LOAD "C:/MORVA/ZNPE30")
  (C:CE)
)
(PRINC)
