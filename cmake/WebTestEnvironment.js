// Linked into the web build's unit tests (--pre-js): before main, the program's environment becomes node's, so
// the tests see the HOME and XDG folders ctest sets (inside the build tree) instead of Emscripten's fixed ones.
Module['preRun'] = (Module['preRun'] || []).concat(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});

// The program's own folder is where its .js is, as a native program's is where its executable is, so the engine
// finds the assets beside it (node-tests/assets, a link to the source tree's); /proc/self/exe would name node.
(function() {
  var fs = require('fs'), readlink = fs.readlinkSync;
  var program = require('path').resolve(process.argv[1]);
  fs.readlinkSync = function(path) {
    return path === '/proc/self/exe' ? program : readlink.apply(this, arguments);
  };
})();
