import buttons, cards, selection, misc, grownups
buttons.make(); cards.make(); selection.make(); misc.make(); grownups.make()
