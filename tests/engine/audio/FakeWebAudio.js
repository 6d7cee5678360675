// Linked into the web audio test (--pre-js): a Web Audio of node's, for the backend's browser half to play on. It
// records every sound started and stopped; decoding succeeds at once with the length the test registered for a
// file's size (or 1 s). The page's gesture is `fakeAudio.gesture('pointerdown')`.
var fakeAudio = globalThis.fakeAudio = {
  listeners: {},
  started: [],  // {buffer, loop, offset, stopped, source}
  durations: {},  // byte length -> seconds
  context: null,
  gesture: function(type) {
    (fakeAudio.listeners[type] || []).slice().forEach(function(f) { f({type: type}); });
  },
  // Ends the started sound `index` by itself, as a finished buffer does.
  end: function(index) {
    var entry = fakeAudio.started[index];
    if (entry.source.onended) entry.source.onended();
  },
};
globalThis.window = {
  addEventListener: function(type, f) { (fakeAudio.listeners[type] = fakeAudio.listeners[type] || []).push(f); },
  removeEventListener: function(type, f) {
    fakeAudio.listeners[type] = (fakeAudio.listeners[type] || []).filter(function(g) { return g !== f; });
  },
};
globalThis.AudioContext = function() {
  var context = this;
  fakeAudio.context = context;
  this.state = 'suspended';
  this.currentTime = 0;
  this.destination = {};
  // Resumes at once (a browser resolves a promise; the backend takes either).
  this.resume = function() {
    context.state = 'running';
  };
  this.decodeAudioData = function(bytes, ok) {
    ok({duration: fakeAudio.durations[bytes.byteLength] || 1});
  };
  this.createGain = function() {
    return {gain: {value: 1}, connect: function() {}, disconnect: function() {}};
  };
  this.createBufferSource = function() {
    var source = {buffer: null, loop: false, onended: null, connect: function() {}, disconnect: function() {}};
    source.start = function(when, offset) {
      fakeAudio.started.push({buffer: source.buffer, loop: source.loop, offset: offset, stopped: false, source: source});
    };
    source.stop = function() {
      fakeAudio.started.forEach(function(entry) {
        if (entry.source === source) entry.stopped = true;
      });
    };
    return source;
  };
};
