// Run inside each start of the program (emscripten's --pre-js): hands the page this start's
// memory and module, sets the program's environment and fills its folder from the browser's
// storage before main runs.

muraloPage.attach({
  module: Module,
  heapU8: () => HEAPU8,
  heap32: () => HEAP32,
});

(Module.preRun = Module.preRun || []).push(() => {
  // The recovery folder inside the folder kept in storage, so a kept picture outlives the page.
  // (A program that reads no environment has none.)
  if (typeof ENV === 'object') ENV.XDG_STATE_HOME = muraloFiles.stateHome;
  addRunDependency('muralo-folder');
  muraloFiles.attach(FS, (path) => PATH_FS.resolve(path)).then(() => {
    FS.chdir(muraloFiles.folder);
    removeRunDependency('muralo-folder');
  });
});
