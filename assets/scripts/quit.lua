-- Asks before the game ends; the pressed button's name is the answer.
QuestionDialog { name = "quit", label = "quit_confirm" }
