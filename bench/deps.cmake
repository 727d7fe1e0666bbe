# set(KV3_BENCH_DEPS_<file name without .cpp> <libraries>)
set(KV3_BENCH_DEPS_log kv3_foundation)
set(KV3_BENCH_DEPS_strloc_table kv3_foundation)
set(KV3_BENCH_DEPS_search_open kv3_foundation)
set(KV3_BENCH_DEPS_strings kv3_foundation)
set(KV3_BENCH_DEPS_arrays kv3_foundation)
set(KV3_BENCH_DEPS_sound_mixer kv3_plat_sound)
set(KV3_BENCH_DEPS_path_arc_length kv3_foundation)
set(KV3_BENCH_DEPS_renderer_quads kv3_render)
set(KV3_BENCH_DEPS_gfx_quads kv3_plat_gfx)
set(KV3_BENCH_DEPS_texture_load kv3_render)
set(KV3_BENCH_DEPS_sprite_layers kv3_effects)
set(KV3_BENCH_DEPS_font_text kv3_render)
set(KV3_BENCH_DEPS_particle_systems kv3_effects)
set(KV3_BENCH_DEPS_particle_records kv3_effects)
set(KV3_BENCH_DEPS_effect_tree kv3_effects)
set(KV3_BENCH_DEPS_event_records kv3_scene)
set(KV3_BENCH_DEPS_level_object_records kv3_scene)
# The fill-rate benchmark draws its reference with OpenGL in an EGL context of its own.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KV3_BENCH_EGL REQUIRED IMPORTED_TARGET egl)
set(KV3_BENCH_DEPS_fill_limit kv3_render PkgConfig::KV3_BENCH_EGL)
set(KV3_BENCH_DEPS_video_clip kv3_movie kv3_testclip)
set(KV3_BENCH_DEPS_level_object_frames kv3_objects)
set(KV3_BENCH_DEPS_scene_tree_queries kv3_scene)
set(KV3_BENCH_DEPS_level_files kv3_samplelevel)
set(KV3_BENCH_DEPS_logic_update kv3_scene)
set(KV3_BENCH_DEPS_tile_games kv3_minigames_tiles)
set(KV3_BENCH_DEPS_geometry_games kv3_minigames_tiles)
set(KV3_BENCH_DEPS_mechanism_games kv3_minigames_tiles)
set(KV3_BENCH_DEPS_gui_manager_frame kv3_gui)
set(KV3_BENCH_DEPS_movie_frames kv3_movie)
set(KV3_BENCH_DEPS_moving_objects kv3_objects)
set(KV3_BENCH_DEPS_text_message_frames kv3_objects)
set(KV3_BENCH_DEPS_movie_layers kv3_movie)
set(KV3_BENCH_DEPS_mouse_input kv3_scene)
# The per-frame upload of video frames.
set(KV3_BENCH_DEPS_video_upload kv3_render)
set(KV3_BENCH_DEPS_hint_search kv3_scene)
# The pipe game's frames and new games.
set(KV3_BENCH_DEPS_placement_games kv3_minigames_placement kv3_minigames_tiles)
# One frame of a full scene (statics, animations, particles, texts, a fish layer).
set(KV3_BENCH_DEPS_full_scene_frames kv3_objects)
# The game GUI controls' rebuild, layout and sync passes.
set(KV3_BENCH_DEPS_gamegui_controls kv3_gamegui)
# The cell-grid games' frames.
set(KV3_BENCH_DEPS_cellgrid_games kv3_minigames_cellgrids kv3_minigames_tiles)
# The node board's and the mouse hole's frames, waves and shuffles.
set(KV3_BENCH_DEPS_board_games kv3_minigames_placement kv3_minigames_tiles)
# The application's main-loop turn and start on the sample game data.
set(KV3_BENCH_DEPS_main_loop kv3_game kv3_gamedata)
# The main menu's start and frame on the sample data, and the profile's write.
set(KV3_BENCH_DEPS_screens kv3_game kv3_gamedata kv3_samplescreens)
# The interactive map's level reading and the silhouette and placeable rebuilds.
set(KV3_BENCH_DEPS_gamegui_maps kv3_gamegui)
# The carry-and-drop puzzles' frames and new games.
set(KV3_BENCH_DEPS_carry_games kv3_minigames_placement kv3_minigames_tiles)
# The ball rotation puzzle's frames and the direction button's hit tests.
set(KV3_BENCH_DEPS_puzzle_games kv3_minigames_tilegrids kv3_minigames_tiles)
# The moving blocks puzzle's frames and mouse moves, the dark maze's editing plan.
set(KV3_BENCH_DEPS_arrow_puzzles kv3_minigames_tilegrids kv3_minigames_tiles)
# One frame of the border window over an empty level.
set(KV3_BENCH_DEPS_border_frame kv3_samplehud kv3_gamegui)
# The loop and graph games' frames and the loop walk.
set(KV3_BENCH_DEPS_loop_games kv3_minigames_cellgrids kv3_minigames_tiles)
# The played level: a hub frame under the border window, level loads and
# saves the game's way, the profile's write during play.
set(KV3_BENCH_DEPS_level_play kv3_game kv3_samplelevel kv3_samplehud kv3_gamegui)
# The puzzles played by clicking grid cells: matrix frames, block rotation Init, hex painter layout and slide.
set(KV3_BENCH_DEPS_click_grids kv3_minigames_tilegrids kv3_minigames_freeform kv3_minigames_tiles)
# The rotation games' and the scanner's frames and scrambles.
set(KV3_BENCH_DEPS_rotation_games kv3_minigames_placement kv3_minigames_tiles)
# The rotate-keys and polygon-twister frames and the rotate-keys shuffle.
set(KV3_BENCH_DEPS_rotation_puzzles kv3_minigames_freeform kv3_minigames_tiles)
# Parsing a generated strategy guide of 256 KiB to 4 MiB.
set(KV3_BENCH_DEPS_guide_parse kv3_game)
# One frame of the pet's house with its screen on the null device.
set(KV3_BENCH_DEPS_house_frame kv3_game kv3_sampleextras)
# The stepped board puzzles: the turn-and-drop matrix's turn, fall and group
# search; the marble board's frames and jump search.
set(KV3_BENCH_DEPS_stepped_boards kv3_minigames_boards kv3_minigames_tiles)
# The free-object puzzles: the picture cleaning puzzle's rubs.
set(KV3_BENCH_DEPS_free_objects kv3_minigames_tilegrids kv3_minigames_tiles)
# The connect and paint puzzles: the point paint's stamps, failed stroke and
# new game; the electric joints' lightning frames and crossing test.
set(KV3_BENCH_DEPS_paint_and_arcs kv3_minigames_freeform kv3_minigames_tiles)
# The rays and mirrors puzzle's ray runs: a 50-ball chain and the 4,096-ray bound.
set(KV3_BENCH_DEPS_ray_runs kv3_minigames_tilegrids)
# The fly fighters game: 64 flies updated and drawn on the null backend.
set(KV3_BENCH_DEPS_fly_fighters kv3_minigames_tilegrids kv3_minigames_tiles)
# The constellation puzzle's frames with 1,000 background stars.
set(KV3_BENCH_DEPS_constellation kv3_minigames_freeform kv3_minigames_tiles)
# The cash machine's random deal at the largest piece count.
set(KV3_BENCH_DEPS_cash_machine kv3_minigames_freeform)
