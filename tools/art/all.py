import buttons, cards, selection, misc, wardrobe
buttons.make(); cards.make(); selection.make(); misc.make(); wardrobe.make()
