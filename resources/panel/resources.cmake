# Written by tools/panelart (panelart generate): the panel's layout description and images,
# embedded under the names ui_json, bg_jpg, knob_KF_png and so on.
set(kalvex_panel_art
    ${CMAKE_CURRENT_LIST_DIR}/ui.json
    ${CMAKE_CURRENT_LIST_DIR}/bg.jpg
    ${CMAKE_CURRENT_LIST_DIR}/bat_down.png
    ${CMAKE_CURRENT_LIST_DIR}/bat_left.png
    ${CMAKE_CURRENT_LIST_DIR}/bat_mid.png
    ${CMAKE_CURRENT_LIST_DIR}/bat_right.png
    ${CMAKE_CURRENT_LIST_DIR}/bat_up.png
    ${CMAKE_CURRENT_LIST_DIR}/btn_round_red_85.png
    ${CMAKE_CURRENT_LIST_DIR}/btn_round_white_100.png
    ${CMAKE_CURRENT_LIST_DIR}/btn_square_orange_165.png
    ${CMAKE_CURRENT_LIST_DIR}/btn_square_white_165.png
    ${CMAKE_CURRENT_LIST_DIR}/fader_h.png
    ${CMAKE_CURRENT_LIST_DIR}/fader_v.png
    ${CMAKE_CURRENT_LIST_DIR}/knob_KF.png
    ${CMAKE_CURRENT_LIST_DIR}/knob_KL.png
    ${CMAKE_CURRENT_LIST_DIR}/knob_KM.png
    ${CMAKE_CURRENT_LIST_DIR}/knob_KP.png
    ${CMAKE_CURRENT_LIST_DIR}/knob_KQ.png
    ${CMAKE_CURRENT_LIST_DIR}/knob_KS.png
    ${CMAKE_CURRENT_LIST_DIR}/lever.png
    ${CMAKE_CURRENT_LIST_DIR}/nub_h.png
    ${CMAKE_CURRENT_LIST_DIR}/nub_v.png
    ${CMAKE_CURRENT_LIST_DIR}/plug_black.png
    ${CMAKE_CURRENT_LIST_DIR}/plug_blue.png
    ${CMAKE_CURRENT_LIST_DIR}/plug_green.png
    ${CMAKE_CURRENT_LIST_DIR}/plug_red.png
    ${CMAKE_CURRENT_LIST_DIR}/plug_white.png
    ${CMAKE_CURRENT_LIST_DIR}/plug_yellow.png
)
list(APPEND kalvex_panel_files ${kalvex_panel_art})
# The resources are embedded again only when CMake runs, so redrawn artwork re-runs it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kalvex_panel_art})
