# Copies the page bundle into the run tree: our own html/js/css/images/sound, and
# from node_modules only the files the pages load, under lib/.
# cmake -DSOURCE=<repo>/KelvoAppUI -DRUN=<build>/run -P AssembleBundle.cmake
set(modules ${SOURCE}/node_modules)
if(NOT EXISTS ${modules}/framework7/package.json)
  message(FATAL_ERROR "${modules} is missing: run scripts/setup.sh (it runs npm ci)")
endif()

set(out ${RUN}/KelvoAppUI)
file(MAKE_DIRECTORY ${out} ${RUN}/work/cwd)
foreach(dir html js css img svg gif mp3)
  if(EXISTS ${SOURCE}/${dir})
    file(REMOVE_RECURSE ${out}/${dir})
    file(COPY ${SOURCE}/${dir} DESTINATION ${out})
  endif()
endforeach()

# <package>/<path inside it> pairs; the paths keep the layout each stylesheet
# expects for its fonts and images.
set(assets
  framework7/css/framework7.bundle.rtl.min.css
  framework7/js/framework7.bundle.min.js
  framework7-icons/css/framework7-icons.css
  framework7-icons/fonts
  material-icons/iconfont/material-icons.css
  material-icons/iconfont/material-icons.woff2
  material-icons/iconfont/material-icons.woff
  vazirmatn/Vazirmatn-font-face.css
  vazirmatn/fonts/webfonts
  leaflet/dist
  qrcode-generator/qrcode.js
  qrcode-generator/qrcode_UTF8.js
  chart.js/dist/chart.umd.min.js)
file(REMOVE_RECURSE ${out}/lib)
foreach(asset IN LISTS assets)
  if(NOT EXISTS ${modules}/${asset})
    message(FATAL_ERROR "${modules}/${asset} is missing: run npm ci in KelvoAppUI")
  endif()
  get_filename_component(parent ${out}/lib/${asset} DIRECTORY)
  file(COPY ${modules}/${asset} DESTINATION ${parent})
endforeach()
