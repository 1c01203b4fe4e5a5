# The game-play content: the dishes, the kitchens, the chefs, their voices and music, and the pictures of
# the level, the recipe book, the end of a level, the danger zone and the achievements. Included by
# CMakeLists.txt before the string tables, which take the label tables listed in HM_LABEL_TABLES.

# The dishes: the three kitchens' dish lists and every dish's good and bad picture.
set(dishes ${CMAKE_SOURCE_DIR}/data/dishes.tsv)
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/dishes.py TABLE ${dishes})
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/dishpics.py TABLE ${dishes})

# The recipes: every dish's cooking steps with the animation rules that show them, the pictures of cooking
# those rules play, and the steps' labels.
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/recipes.py TABLE ${CMAKE_SOURCE_DIR}/data/recipes.tsv INPUTS ${dishes})
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/cookanims.py TABLE ${CMAKE_SOURCE_DIR}/data/cookanims.tsv)

# The kitchens: backgrounds and their looping animations.
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/kitchens.py TABLE ${CMAKE_SOURCE_DIR}/data/kitchens.tsv)

# The chefs: ten animations each, and the offsets that stand them in the kitchen's doorway.
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/chefs.py TABLE ${CMAKE_SOURCE_DIR}/data/chefs.tsv)

# The activity tutorials' window on the level screen (its texts are the levels' tutorial labels).
hm_copy_asset(scripts/tutorial.lua)

# The pictures of the level screen, the recipe book, the end of a level, the danger zone and the
# achievements.
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/gamepics.py TABLE ${CMAKE_SOURCE_DIR}/data/gamepics.tsv)

# The 45 levels of the story, with their preset dishes' recipe files and their tutorials.
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/levels.py TABLE ${CMAKE_SOURCE_DIR}/data/levels.tsv
             INPUTS ${dishes} ${CMAKE_SOURCE_DIR}/data/tutorials.tsv ${CMAKE_SOURCE_DIR}/data/tutoriallabels.tsv
                    ${CMAKE_SOURCE_DIR}/data/recipes.tsv)

# The fourteen danger-zone games.
hm_generator(SCRIPT ${CMAKE_SOURCE_DIR}/tools/dangerzones.py TABLE ${CMAKE_SOURCE_DIR}/data/dangerzones.tsv)

# The kitchens' music and the game-play effects (audio/sfx/<name>.synth).
foreach(kitchen italian asian french)
  hm_sound_asset(audio/music/${kitchen}.ogg)
  hm_sound_asset(audio/sfx/level_complete_${kitchen}.ogg)
endforeach()
foreach(effect star_pop perfect_star_pop buy_recipe minigame_match minigame_bad_match minigame_lose_life minigame_win
               minigame_loss chop sizzle sizzle_loop boil_loop stir pour whisk crack shake knead roll grate peel blend ding
               plate splash fry tick whoosh magic)
  hm_sound_asset(audio/sfx/${effect}.ogg)
endforeach()

# The dishes' names and descriptions in five languages go into the string tables.
set(dishlabels ${HM_ASSETS_WORK}/dishes/labels.tsv)
add_custom_command(OUTPUT ${dishlabels}
  COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tools/dishes.py --labels ${dishes} ${dishlabels}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/dishes.py ${CMAKE_SOURCE_DIR}/tools/datatable.py ${dishes}
  COMMENT "Generating the dishes' labels"
  VERBATIM)
set(HM_LABEL_TABLES ${dishlabels})
# The labels of the recipes' steps.
list(APPEND HM_LABEL_TABLES ${CMAKE_SOURCE_DIR}/data/actionlabels.tsv)
# The levels' activity tutorial texts (data/tutorials.tsv names them).
list(APPEND HM_LABEL_TABLES ${CMAKE_SOURCE_DIR}/data/tutoriallabels.tsv)
# The level screen's labels and the kitchen preparation's tips.
list(APPEND HM_LABEL_TABLES ${CMAKE_SOURCE_DIR}/data/levellabels.tsv)

# The particle effects of the level, the final dish, the power-ups and the danger zone, and the star
# outline the goal-reached effect follows; their pictures are rows of data/gamepics.tsv (particles/).
foreach(effect mastery goalreached spatulatime bubbles bubblestars)
  hm_copy_asset(particles/${effect}.lua)
endforeach()
hm_copy_asset(particles/starmap.xml)

# The story scenes between levels: the map of levels to pages, the pages (texts of the string tables, the
# kitchens' pictures and the chefs' animations and voices on a storybook page) and the screen that shows
# them.
hm_copy_asset(xml/story.xml)
foreach(page 01 02 03)
  hm_copy_asset(story/story${page}.xml)
endforeach()
hm_svg_asset(story/page.png)
hm_copy_asset(scripts/story.lua)

# The kitchen preparation and the recipe book (their pictures are rows of data/gamepics.tsv and
# data/uilooks.tsv besides the book on the table), its tutorials and its question before a menu with empty
# slots is cooked, and the kitchen choice with a small
# picture of each kitchen drawn from the kitchen's own background.
hm_svg_asset(kitchenprep/background.png)
hm_svg_asset(kitchenchoice/locked.png)
foreach(kitchen italian asian french)
  set(background ${HM_ASSETS_WORK}/kitchens/backgrounds/${kitchen}.svg)
  hm_add_asset(kitchenchoice/${kitchen}.png
    COMMAND ${HM_RSVG_CONVERT} -w 200 -h 150 -o @OUTPUT@ ${background}
    DEPENDS ${background})
endforeach()
foreach(script kitchenprep menuwarning dish kitchenchoice)
  hm_copy_asset(scripts/${script}.lua)
endforeach()
hm_copy_asset(xml/kitchenprep_tutorial.xml)
hm_copy_asset(xml/kitchenprep_tutorial2.xml)
list(APPEND HM_LABEL_TABLES ${HM_ASSETS_SOURCE}/strings/kitchenprep.tsv)

# The level flow: the loading screen between two screens of play and the end of a level.
hm_copy_asset(scripts/loading.lua)
hm_svg_asset(loading/background.png)
hm_copy_asset(scripts/endlevel.lua)
hm_svg_asset(endlevel/newspaper.png)
list(APPEND HM_LABEL_TABLES ${HM_ASSETS_SOURCE}/strings/endlevel.tsv)

# The danger zone's screen, with its shuffle notice, its tutorial and its result screen.
foreach(screen dangerzone dangerzoneshuffle dangerzonetutorial dangerzoneendlevel)
  hm_copy_asset(scripts/${screen}.lua)
endforeach()

# The level screen.
hm_copy_asset(scripts/tolvash.lua)

# The achievements: the pop-up that announces one and the achievements screen (their pictures are rows
# of data/gamepics.tsv and data/uilooks.tsv), with the achievements' and the power-ups' labels.
foreach(script achievement achievements)
  hm_copy_asset(scripts/${script}.lua)
endforeach()
list(APPEND HM_LABEL_TABLES ${HM_ASSETS_SOURCE}/strings/achievements.tsv)
