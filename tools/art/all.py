import buttons, cards, selection, misc, grownups, wardrobe
buttons.make(); cards.make(); selection.make(); misc.make(); grownups.make(); wardrobe.make()
