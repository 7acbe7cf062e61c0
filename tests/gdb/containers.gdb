# Stops the test program where every container is alive and prints each of them as
# "<expression> = <what the printers make of it>", one line each; the last expression is a
# function's result, a value outside the program's memory.
set pagination off
set confirm off
set print pretty off
define zor_show
  echo $arg0 =\040
  output $arg0
  echo \n
end
break ZorGdbStop
run
up
zor_show vector
zor_show unreserved
zor_show list
zor_show view
zor_show blocks
zor_show set
zor_show map
zor_show multi
zor_show valueBlocks
zor_show vectorBegin
zor_show vectorEnd
zor_show listBegin
zor_show listEnd
zor_show viewBegin
zor_show mapBegin
zor_show empty
zor_show vector.End()
zor_show tvector
zor_show tstrings
zor_show tpointers
zor_show tlist
zor_show tshorts
zor_show tborrowed
zor_show tset
zor_show tmap
zor_show tnames
zor_show tmulti
zor_show tview
zor_show tmoved
zor_show ttaken
info pretty-printer
kill
