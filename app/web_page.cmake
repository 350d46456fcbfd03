# The page's program: vantorel-page.js with its .wasm (and, threaded, its
# worker script), the textures, levels and demos of VANTOREL_WEB_DATA
# preloaded into its file system as vantorel-page.data. Its name in the
# site says whether it has threads.
add_executable(vantorel-page web_main.cpp)
target_link_libraries(vantorel-page PRIVATE vantorel_app vantorel_globals vantorel_platform_web)
vantorel_warnings(vantorel-page)
if(VANTOREL_WEB_THREADS)
  set(page_name vantorel-threads)
else()
  set(page_name vantorel-one)
endif()
set_target_properties(vantorel-page PROPERTIES OUTPUT_NAME ${page_name} SUFFIX .js)
target_link_options(vantorel-page PRIVATE
  -sENVIRONMENT=web,worker
  -sINITIAL_MEMORY=134217728
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
  -sEXPORTED_FUNCTIONS=[_main,_vantorelRestartWalk,_vantorelShowCamera,_vantorelDropFile,_vantorelCameraPath]
  -sINCOMING_MODULE_JS_API=[arguments,canvas,print,printErr,preRun,onRuntimeInitialized,locateFile,setStatus,monitorRunDependencies,walkPaused,walkEnded,walkError,framePresented,framePassed,noInitialRun,poolSize]
  "SHELL:--preload-file ${VANTOREL_WEB_DATA}@/")
if(VANTOREL_WEB_THREADS)
  # Workers made before main runs: a thread started later from the page's
  # own thread would not begin before that thread returns to the browser.
  # The page's script sets the count (the threads asked for, and one for
  # the screenshot writer).
  target_link_options(vantorel-page PRIVATE "-sPTHREAD_POOL_SIZE=Module.poolSize||8" -Wno-pthreads-mem-growth)
endif()
