# Copies the plain assets (every file in a subfolder of the assets folder other than art/,
# fonts/, music/ and sound/, which are rendered) into the stage under the same names,
# removing what an earlier run copied and the sources no longer have. Run by the asset
# build: cmake -DSRC= -DSTAGE= -DBUILD= -P.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*/*)
list(FILTER sources EXCLUDE REGEX "^(art|fonts|music|sound)/")

# the list of what was copied last time, to remove stale copies
set(record ${STAGE}/../assets_work/plain-files.txt)
if(EXISTS ${record})
  file(STRINGS ${record} previous)
  foreach(f IN LISTS previous)
    if(NOT f IN_LIST sources)
      file(REMOVE ${STAGE}/${f})
      get_filename_component(dir ${STAGE}/${f} DIRECTORY)
      file(GLOB left ${dir}/*)
      if(NOT left)
        file(REMOVE_RECURSE ${dir})
      endif()
    endif()
  endforeach()
endif()

foreach(f IN LISTS sources)
  if(f STREQUAL "xdesc/spritelist.zcd")
    message(FATAL_ERROR "assets/xdesc/spritelist.zcd: the sprite list is generated from assets/art; remove this file")
  endif()
  get_filename_component(dir ${STAGE}/${f} DIRECTORY)
  file(COPY ${SRC}/${f} DESTINATION ${dir})
endforeach()
string(REPLACE ";" "\n" listed "${sources}")
file(WRITE ${record} "${listed}\n")

# the fonts' licences ship beside the game too
file(GLOB licences ${SRC}/licenses/*)
file(COPY ${licences} DESTINATION ${BUILD}/licenses)
