# Writes the AppStream metainfo from its template. Included by packaging/release.cmake, or run on its own:
#   cmake -DTEMPLATE=IN -DOUTPUT=OUT -DVERSION=V -DRELEASE_DATE=YYYY-MM-DD [-DHOMEPAGE=URL]
#         [-DSCREENSHOT_BASE=URL] -P packaging/linux/metainfo.cmake
# The screenshots are pictures of docs/screens (every one must be there); the metainfo names them at
# SCREENSHOT_BASE, or HOMEPAGE/screenshots, where the release publishes that folder. AppStream takes only web
# addresses for them, so without a site the metainfo has no screenshots and no homepage.
foreach(required TEMPLATE OUTPUT VERSION RELEASE_DATE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "metainfo.cmake: ${required} is not set")
  endif()
endforeach()
get_filename_component(screens "${CMAKE_CURRENT_LIST_DIR}/../../docs/screens" ABSOLUTE)
# Picture, caption; the first is the default screenshot.
set(screenshots
  "play-mid-cut.png|Tracing the haircut line"
  "around-title.png|The title screen"
  "play-clear-result.png|A cleared stage")

set(base "${SCREENSHOT_BASE}")
if(NOT base AND HOMEPAGE)
  set(base "${HOMEPAGE}/screenshots")
endif()
set(METAINFO_URL "")
if(HOMEPAGE)
  set(METAINFO_URL "\n  <url type=\"homepage\">${HOMEPAGE}</url>")
endif()
set(METAINFO_SCREENSHOTS "")
if(base)
  set(type " type=\"default\"")
  foreach(entry ${screenshots})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 picture)
    list(GET entry 1 caption)
    if(NOT EXISTS "${screens}/${picture}")
      message(FATAL_ERROR "metainfo.cmake: the screenshot ${picture} is not in docs/screens")
    endif()
    string(APPEND METAINFO_SCREENSHOTS "\n    <screenshot${type}>\n      <caption>${caption}</caption>"
           "\n      <image>${base}/${picture}</image>\n    </screenshot>")
    set(type "")
  endforeach()
  set(METAINFO_SCREENSHOTS "\n  <screenshots>${METAINFO_SCREENSHOTS}\n  </screenshots>")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
