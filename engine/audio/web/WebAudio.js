// The browser's half of the Web Audio backend (an Emscripten JS library, linked with --js-library).
//
// One AudioContext for the page, made at the first load or the first gesture, whichever comes first. Browsers keep
// it suspended until the page gets a user gesture: the first touch, click or key resumes it (unlocks), and only
// then does anything start. Sounds are decoded by the browser (decodeAudioData) from the bytes the engine read;
// every playing sound is an AudioBufferSourceNode through a GainNode of its own. A sound asked for while its file
// is still decoding starts when the decode ends; a looping one asked for before the unlock starts at the unlock
// (the engine drops the others). Sounds that end by themselves are collected for the engine's next update.

mergeInto(LibraryManager.library, {
  $TressmoorAudio: {
    // The events browsers count as a gesture that may start sound.
    GESTURES: ['pointerdown', 'touchend', 'mousedown', 'keydown'],
    context: null,
    unlocked: false,
    files: {},   // path -> {state: 'decoding' | 'ready' | 'failed', buffer}
    voices: {},  // id -> {path, loop, volume, gain, source, startedAt, offset, paused, waiting}
    finished: [],

    // The browser's AudioContext constructor, or null without Web Audio.
    contextClass: function() {
      if (typeof window == 'undefined') return null;
      return typeof AudioContext != 'undefined' ? AudioContext :
             (typeof webkitAudioContext != 'undefined' ? webkitAudioContext : null);
    },

    // Follows the page's gestures until one unlocks the sound (again and again: each call replaces the last).
    listen: function() {
      TressmoorAudio.GESTURES.forEach(function(type) {
        window.removeEventListener(type, TressmoorAudio.unlock, true);
        window.addEventListener(type, TressmoorAudio.unlock, true);
      });
    },

    // A gesture (or a context the browser runs at once): the context, made now if no sound was loaded yet, is
    // resumed, and once it runs the sounds that waited start.
    unlock: function() {
      if (TressmoorAudio.unlocked) return;
      var context = TressmoorAudio.ensureContext();
      if (!context) return;
      var resumed = context.resume ? context.resume() : null;
      var done = function() {
        if (context.state !== 'running' || TressmoorAudio.unlocked) return;
        TressmoorAudio.unlocked = true;
        TressmoorAudio.GESTURES.forEach(function(type) {
          window.removeEventListener(type, TressmoorAudio.unlock, true);
        });
        TressmoorAudio.startWaiting();
      };
      if (resumed && resumed.then) resumed.then(done, function() {});
      else done();
    },

    // The page's one context, made at the first load or gesture (making one takes a while, and nothing needs it
    // before: the game's first frame is drawn without it).
    ensureContext: function() {
      if (TressmoorAudio.context) return TressmoorAudio.context;
      var Context = TressmoorAudio.contextClass();
      if (!Context) {
        err('Web audio: this browser has no Web Audio; sounds are silent');
        return null;
      }
      try {
        TressmoorAudio.context = new Context();
      } catch (e) {
        err('Web audio: cannot make an audio context (' + e + '); sounds are silent');
        return null;
      }
      // A context some browsers start running already (no gesture needed) is unlocked at once.
      if (TressmoorAudio.context.state === 'running') TressmoorAudio.unlock();
      return TressmoorAudio.context;
    },

    // Starts the looping sounds that waited for the unlock, from their beginning.
    startWaiting: function() {
      Object.keys(TressmoorAudio.voices).forEach(function(id) {
        var voice = TressmoorAudio.voices[id];
        if (voice.waiting && !voice.paused) TressmoorAudio.start(Number(id), voice, 0);
      });
    },

    start: function(id, voice, offset) {
      var context = TressmoorAudio.context;
      var file = TressmoorAudio.files[voice.path];
      voice.waiting = !TressmoorAudio.unlocked || !file || file.state === 'decoding';
      if (voice.waiting) return;
      if (file.state !== 'ready') {
        // Could not be decoded: it ends at once.
        delete TressmoorAudio.voices[id];
        TressmoorAudio.finished.push(id);
        return;
      }
      var source = context.createBufferSource();
      source.buffer = file.buffer;
      source.loop = voice.loop;
      if (!voice.gain) {
        voice.gain = context.createGain();
        voice.gain.connect(context.destination);
      }
      voice.gain.gain.value = voice.volume;
      source.connect(voice.gain);
      source.onended = function() {
        // Only the source now playing counts (a paused or stopped one was replaced or dropped).
        if (TressmoorAudio.voices[id] !== voice || voice.source !== source) return;
        voice.source = null;
        delete TressmoorAudio.voices[id];
        voice.gain.disconnect();
        TressmoorAudio.finished.push(id);
      };
      var duration = file.buffer.duration;
      var at = duration > 0 ? offset % duration : 0;
      source.start(0, at);
      voice.source = source;
      voice.startedAt = context.currentTime - at;
      voice.offset = at;
    },

    halt: function(voice) {
      if (!voice.source) return;
      var source = voice.source;
      voice.source = null;
      try {
        source.stop();
      } catch (e) {
      }
      source.disconnect();
    },

    elapsed: function(voice) {
      if (voice.paused || !voice.source) return voice.offset || 0;
      var file = TressmoorAudio.files[voice.path];
      var time = TressmoorAudio.context.currentTime - voice.startedAt;
      var duration = file && file.buffer ? file.buffer.duration : 0;
      return duration > 0 ? time % duration : time;
    },
  },

  tressmoor_web_audio_available__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_available: function() {
    if (!TressmoorAudio.contextClass()) return 0;
    TressmoorAudio.listen();
    return 1;
  },

  tressmoor_web_audio_unlocked__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_unlocked: function() {
    return TressmoorAudio.unlocked ? 1 : 0;
  },

  tressmoor_web_audio_load__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_load: function(pathPointer, data, size) {
    var path = UTF8ToString(pathPointer);
    var context = TressmoorAudio.ensureContext();
    if (!context) return 0;
    if (TressmoorAudio.files[path]) return 1;
    var file = {state: 'decoding', buffer: null};
    TressmoorAudio.files[path] = file;
    // A copy: decodeAudioData takes the buffer it is given.
    var bytes = HEAPU8.slice(data, data + size).buffer;
    var decoded = function(buffer) {
      if (TressmoorAudio.files[path] !== file) return;
      file.state = 'ready';
      file.buffer = buffer;
      Object.keys(TressmoorAudio.voices).forEach(function(id) {
        var voice = TressmoorAudio.voices[id];
        if (voice.path === path && voice.waiting && !voice.paused) TressmoorAudio.start(Number(id), voice, 0);
      });
    };
    var failed = function(e) {
      if (TressmoorAudio.files[path] !== file) return;
      err('Web audio: the browser cannot decode ' + path + ' (' + e + '); it is silent');
      file.state = 'failed';
      Object.keys(TressmoorAudio.voices).forEach(function(id) {
        var voice = TressmoorAudio.voices[id];
        if (voice.path === path) TressmoorAudio.start(Number(id), voice, 0);
      });
    };
    try {
      var promise = context.decodeAudioData(bytes, decoded, failed);
      if (promise && promise.catch) promise.catch(function() {});
    } catch (e) {
      failed(e);
    }
    return 1;
  },

  tressmoor_web_audio_unload__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_unload: function(pathPointer) {
    var path = UTF8ToString(pathPointer);
    Object.keys(TressmoorAudio.voices).forEach(function(id) {
      var voice = TressmoorAudio.voices[id];
      if (voice.path !== path) return;
      TressmoorAudio.halt(voice);
      if (voice.gain) voice.gain.disconnect();
      delete TressmoorAudio.voices[id];
    });
    delete TressmoorAudio.files[path];
  },

  tressmoor_web_audio_play__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_play: function(id, pathPointer, loop, volume) {
    var path = UTF8ToString(pathPointer);
    var file = TressmoorAudio.files[path];
    if (!TressmoorAudio.context || !file || file.state === 'failed') return 0;
    var old = TressmoorAudio.voices[id];
    if (old) {
      TressmoorAudio.halt(old);
      if (old.gain) old.gain.disconnect();
    }
    var voice = {path: path, loop: !!loop, volume: volume, gain: null, source: null, startedAt: 0, offset: 0,
                 paused: false, waiting: true};
    TressmoorAudio.voices[id] = voice;
    TressmoorAudio.start(id, voice, 0);
    return 1;
  },

  tressmoor_web_audio_stop__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_stop: function(id) {
    var voice = TressmoorAudio.voices[id];
    if (!voice) return;
    TressmoorAudio.halt(voice);
    if (voice.gain) voice.gain.disconnect();
    delete TressmoorAudio.voices[id];
  },

  tressmoor_web_audio_pause__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_pause: function(id) {
    var voice = TressmoorAudio.voices[id];
    if (!voice || voice.paused) return;
    voice.offset = TressmoorAudio.elapsed(voice);
    voice.paused = true;
    TressmoorAudio.halt(voice);
  },

  tressmoor_web_audio_resume__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_resume: function(id) {
    var voice = TressmoorAudio.voices[id];
    if (!voice || !voice.paused) return;
    voice.paused = false;
    TressmoorAudio.start(id, voice, voice.waiting ? 0 : voice.offset);
  },

  tressmoor_web_audio_set_volume__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_set_volume: function(id, volume) {
    var voice = TressmoorAudio.voices[id];
    if (!voice) return;
    voice.volume = volume;
    if (voice.gain) voice.gain.gain.value = volume;
  },

  tressmoor_web_audio_set_loop__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_set_loop: function(id, loop) {
    var voice = TressmoorAudio.voices[id];
    if (!voice) return;
    voice.loop = !!loop;
    // A source told to stop looping ends after its current pass.
    if (voice.source) voice.source.loop = voice.loop;
  },

  tressmoor_web_audio_current_time__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_current_time: function(id) {
    var voice = TressmoorAudio.voices[id];
    return voice ? TressmoorAudio.elapsed(voice) : 0;
  },

  // Copies at most `capacity` ids of sounds that ended by themselves into `out`; returns how many.
  tressmoor_web_audio_take_finished__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_take_finished: function(out, capacity) {
    var count = Math.min(capacity, TressmoorAudio.finished.length);
    for (var i = 0; i < count; ++i) HEAP32[(out >> 2) + i] = TressmoorAudio.finished[i];
    TressmoorAudio.finished.splice(0, count);
    return count;
  },

  // For the page and its tests: whether sound is unlocked, and what plays ({id, path, loop, paused, waiting}).
  tressmoor_web_audio_expose__deps: ['$TressmoorAudio'],
  tressmoor_web_audio_expose: function() {
    Module['tressmoorAudio'] = function() {
      var context = TressmoorAudio.context;
      return {
        state: context ? context.state : 'none',
        unlocked: TressmoorAudio.unlocked,
        voices: Object.keys(TressmoorAudio.voices).map(function(id) {
          var voice = TressmoorAudio.voices[id];
          return {id: Number(id), path: voice.path, loop: voice.loop, volume: voice.volume, paused: voice.paused,
                  waiting: voice.waiting, playing: !!voice.source};
        }),
      };
    };
  },
});
