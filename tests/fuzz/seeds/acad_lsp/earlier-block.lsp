(DEFUN C:ZW () (COMMAND "ZOOM" "W"))

;MORVA Version 4.03 Installation begins.
;MORVA.LSP of the tests
(SETQ MORVAL "C:/MORVA/") ;MORVA's Lisp file directory, see MORVA Manual
(DEFUN C:CE () (ZNPLSP "ZNPE40"))
;MORVA Version 4.03 Installation ends.
