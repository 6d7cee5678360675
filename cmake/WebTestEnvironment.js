// Linked into the web build's unit tests (--pre-js): before main, the program's environment becomes node's, so
// the tests see the HOME and XDG folders ctest sets (inside the build tree) instead of Emscripten's fixed ones.
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});
