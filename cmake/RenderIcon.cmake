# nct_render_icon(SVG SIZE PNG): a build rule that draws the scalable icon SVG as a SIZE × SIZE PNG with
# rsvg-convert (the caller has found it as RSVG_CONVERT).
function(nct_render_icon svg size png)
  get_filename_component(png_dir ${png} DIRECTORY)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${svg} -o ${png}
    DEPENDS ${svg} VERBATIM)
endfunction()
