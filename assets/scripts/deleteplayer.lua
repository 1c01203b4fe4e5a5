-- Asks before a player (gDeleteName) and their progress are deleted; the pressed button's name is the
-- answer.
QuestionDialog { name = "deleteplayer",
                 label = "#" .. GetString("chooseplayer_deleteconfirm", ShownName(gDeleteName or "")) }
