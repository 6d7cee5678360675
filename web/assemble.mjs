// Lays out a folder a static host serves as it is: the page (index.html at its root, with the manifest written
// in), the program (JS and wasm), the data packages, the page's own font and images, the fonts' licences and the libraries' notices, and beside
// every large file pre-compressed copies (NAME.gz, NAME.br) for hosts that serve them with Content-Encoding.
//
//   node web/assemble.mjs --js FILE --wasm FILE --out DIR [--assets DIR] [--version V] [--defer-rest yes|no]
//                         [--test yes --scenarios DIR[:DIR…]] [--compress yes|no]
// --defer-rest yes starts the game once the first packages are mounted and brings the rest in behind it (the
// program must then wait for the rest before it reads those files); no mounts everything before the start.
// --test yes makes the test variant: the page runs ?script=NAME from scenarios/ beside it, with the headless driver.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { packageData } from './package-data.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');

// Files worth a compressed copy: text and binary formats that are not compressed already. PNG and MP3 are, so the
// images and sounds themselves are not; the data packages that hold them still shrink by their other content.
const COMPRESSIBLE = new Set(['.wasm', '.js', '.data', '.html', '.css', '.json', '.ttf', '.otf', '.txt', '.svg']);
const MIN_COMPRESS_BYTES = 1024;

function copy(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

// Writes NAME.gz and NAME.br beside NAME when they save at least 5 %; returns the sizes.
export function compressBeside(file) {
  const bytes = fs.readFileSync(file);
  const result = { file: path.basename(file), size: bytes.length, gz: null, br: null };
  if (bytes.length < MIN_COMPRESS_BYTES || !COMPRESSIBLE.has(path.extname(file))) return result;
  const gz = zlib.gzipSync(bytes, { level: 9 });
  const br = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
    },
  });
  for (const [suffix, packed] of [
    ['gz', gz],
    ['br', br],
  ]) {
    if (packed.length <= bytes.length * 0.95) {
      fs.writeFileSync(`${file}.${suffix}`, packed);
      result[suffix] = packed.length;
    }
  }
  return result;
}

function readVersion() {
  const text = fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8');
  const match = /project\(\s*tressmoor\s+VERSION\s+([0-9.]+)/i.exec(text);
  if (!match) throw new Error('CMakeLists.txt has no project(tressmoor VERSION …)');
  return match[1];
}

export function assemble(options) {
  const out = path.resolve(options.out);
  const assets = path.resolve(options.assets || path.join(root, 'assets'));
  const test = options.test === 'yes';
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });

  const rules = JSON.parse(fs.readFileSync(path.join(here, 'packages.json'), 'utf8'));
  const packages = packageData({ assets, out, rules });
  fs.rmSync(path.join(out, 'packages.json'));
  const deferRest = options['defer-rest'] === 'yes';

  const js = path.basename(options.js);
  const wasm = path.basename(options.wasm);
  copy(options.js, path.join(out, js));
  copy(options.wasm, path.join(out, wasm));

  const manifest = {
    version: options.version || readVersion(),
    js,
    wasm: { file: wasm, size: fs.statSync(path.join(out, wasm)).size },
    packages: packages.map((p) => ({
      name: p.name,
      js: p.js,
      data: p.data,
      size: p.size,
      lang: p.lang,
      before: p.first || !deferRest,
    })),
    test,
  };
  const template = fs.readFileSync(path.join(here, 'index.html'), 'utf8');
  if (!template.includes('@MANIFEST@')) throw new Error('web/index.html has no @MANIFEST@ to replace');
  // The manifest sits in a JSON script element: "<" is escaped so no text in it can end the element.
  const manifestText = JSON.stringify(manifest).replace(/</g, '\\u003c');
  fs.writeFileSync(path.join(out, 'index.html'), template.replace('@MANIFEST@', manifestText));
  for (const file of ['page.js', 'page.css']) copy(path.join(here, file), path.join(out, file));
  for (const lang of ['en', 'ko']) {
    copy(path.join(assets, `images/main/tress_title_${lang}.png`), path.join(out, `title_${lang}.png`));
  }
  copy(path.join(root, 'packaging/linux/icons/hicolor/64x64/apps/com.quelmar.tressmoor.png'), path.join(out, 'icon.png'));
  copy(path.join(assets, 'fonts/Commodore.ttf'), path.join(out, 'fonts/Commodore.ttf'));
  // The fonts travel with their licences, as the fonts' licences ask.
  for (const name of fs.readdirSync(path.join(assets, 'fonts'))) {
    if (name.endsWith('.LICENSE') || name === 'LICENSES.md') {
      copy(path.join(assets, 'fonts', name), path.join(out, 'licenses', name));
    }
  }
  // The notices of the libraries compiled into the program (tressmoor.wasm and its JavaScript).
  copy(path.join(root, 'packaging/THIRD-PARTY-NOTICES.md'), path.join(out, 'licenses/THIRD-PARTY-NOTICES.md'));

  if (test) {
    // Folders of scripts, separated by ':' (the tests' and the benchmarks'); a name may come only once.
    const folders = (options.scenarios || path.join(root, 'tests/scenarios')).split(':').filter(Boolean);
    for (const folder of folders) {
      for (const name of fs.readdirSync(folder)) {
        if (!name.endsWith('.txt')) continue;
        const to = path.join(out, 'scenarios', name);
        if (fs.existsSync(to)) throw new Error(`two scripts are named ${name} (the second in ${folder})`);
        copy(path.join(folder, name), to);
      }
    }
  }

  const sizes = [];
  if (options.compress !== 'no') {
    const walk = (dir) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const full = path.join(dir, entry.name);
        if (entry.isDirectory()) walk(full);
        else sizes.push({ ...compressBeside(full), file: path.relative(out, full) });
      }
    };
    walk(out);
  }
  return { manifest, sizes };
}

function main(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (argv[i + 1] === undefined) throw new Error(`${argv[i]} needs a value`);
    options[name] = argv[i + 1];
  }
  for (const required of ['js', 'wasm', 'out']) {
    if (!options[required]) throw new Error(`--${required} is needed`);
    if (required !== 'out' && !fs.existsSync(options[required])) throw new Error(`${options[required]} does not exist`);
  }
  const { manifest } = assemble(options);
  const first = manifest.packages.filter((p) => p.before).map((p) => p.name);
  console.log(`assemble: ${options.out} (version ${manifest.version}${manifest.test ? ', test variant' : ''}; mounted before start: ${first.join(', ')})`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    console.error(`assemble: ${error.message}`);
    process.exit(1);
  }
}
