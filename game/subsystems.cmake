# The game's subsystems and the subsystems each may use, the game's half of the layering (the
# engine's is engine/modules.cmake). The include check (cmake/CheckIncludes.cmake, run by every
# build) fails on an include of game/X/ from game/Y/ that this graph does not allow, so an
# include that runs back up it (the player reaching into a level's rules, an ad placement
# into a menu) stops the build. A subsystem may use what its subsystems use in turn. Files
# directly in game/ (the registration of every component) may use every subsystem.
#   common   the stored progress record, the kinds of play, the choice of the next match
#   art      the game's meshes, pictures and sounds
#   player   the character, camera, touch buttons, the play session and the play screens' seam
#   ads      the six ad placements
#   menus    main menu, chooser, shop, skins
#   screens  the flow the classic and arena screens share
#   classic  classic level rules and screen
#   arena    match timer, mode screens, rivals, spawners, diamond sources
#   bot      the autoplay bot
set(GLINT_GAME_SUBSYSTEMS common art player ads menus screens classic arena bot)
set(GLINT_GAME_USES_common "")
set(GLINT_GAME_USES_art "")
set(GLINT_GAME_USES_player common)
set(GLINT_GAME_USES_ads player)
set(GLINT_GAME_USES_menus ads)
set(GLINT_GAME_USES_screens ads)
set(GLINT_GAME_USES_classic screens)
set(GLINT_GAME_USES_arena screens)
set(GLINT_GAME_USES_bot player)
