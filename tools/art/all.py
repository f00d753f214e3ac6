import buttons, cards, selection, misc
buttons.make(); cards.make(); selection.make(); misc.make()
