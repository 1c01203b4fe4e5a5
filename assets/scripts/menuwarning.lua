-- Asks before the kitchen preparation cooks a menu with empty slots; the pressed button's name is the
-- answer.
QuestionDialog { name = "menuwarning", label = "kitchenprep_menuwarning", size = 20 }
