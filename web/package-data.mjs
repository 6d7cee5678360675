// Splits the assets folder into the web build's data packages (web/packages.json says which file goes where) and
// makes each with Emscripten's file packager: NAME.data (the files' bytes) and NAME.js (the loader that mounts them
// in the program's file system under /assets/, where the web build's program reads its assets folder).
//
//   node web/package-data.mjs --assets assets --out DIR [--rules web/packages.json] [--mount /assets]
// Writes DIR/NAME.data, DIR/NAME.js and DIR/packages.json: [{ name, js, data, size, files, lang, first }].
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// "**" is any run of folders, "*" any run of characters within one name.
export function globToRegExp(glob) {
  let source = '';
  for (let i = 0; i < glob.length; i++) {
    const c = glob[i];
    if (c === '*' && glob[i + 1] === '*') {
      const slash = glob[i + 2] === '/';
      source += slash ? '(?:.*/)?' : '.*';
      i += slash ? 2 : 1;
    } else if (c === '*') {
      source += '[^/]*';
    } else if (c === '?') {
      source += '[^/]';
    } else {
      source += c.replace(/[.+^${}()|[\]\\]/g, '\\$&');
    }
  }
  return new RegExp(`^${source}$`);
}

function listFiles(root, dir = '') {
  const out = [];
  for (const entry of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
    const rel = dir ? `${dir}/${entry.name}` : entry.name;
    if (entry.isDirectory()) out.push(...listFiles(root, rel));
    else if (entry.isFile() || entry.isSymbolicLink()) out.push(rel);
  }
  return out.sort();
}

// Assigns every file to its package; throws when a package would be empty or a file is claimed by none.
export function assign(files, rules) {
  const excluded = (rules.exclude || []).map(globToRegExp);
  const packages = rules.packages.map((p) => ({ ...p, patterns: p.files.map(globToRegExp), members: [] }));
  for (const file of files) {
    if (excluded.some((re) => re.test(file))) continue;
    const owner = packages.find((p) => p.patterns.some((re) => re.test(file)));
    if (!owner) throw new Error(`no package takes ${file}`);
    owner.members.push(file);
  }
  for (const p of packages) {
    if (p.members.length === 0) throw new Error(`package ${p.name} matches no file`);
  }
  return packages;
}

function findPackager() {
  for (const candidate of [
    process.env.EMSCRIPTEN_FILE_PACKAGER,
    '/usr/share/emscripten/tools/file_packager.py',
    '/usr/lib/emscripten/tools/file_packager.py',
  ]) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  throw new Error("Emscripten's file_packager.py was not found (install Debian's emscripten)");
}

export function packageData({ assets, out, rules, packager = findPackager(), mount = '/assets' }) {
  const files = listFiles(assets);
  const packages = assign(files, rules);
  fs.mkdirSync(out, { recursive: true });
  const manifest = [];
  for (const p of packages) {
    const data = `${p.name}.data`;
    const js = `${p.name}.js`;
    // One --preload per file keeps each package to its own files; paths are those of the assets folder.
    const args = [packager, data, `--js-output=${js}`, '--no-node'];
    for (const file of p.members) args.push('--preload', `${path.resolve(assets, file)}@${mount}/${file}`);
    execFileSync('python3', args, { cwd: out, stdio: ['ignore', 'ignore', 'pipe'] });
    const size = fs.statSync(path.join(out, data)).size;
    manifest.push({ name: p.name, js, data, size, files: p.members.length, lang: p.lang || null, first: !!p.first });
  }
  fs.writeFileSync(path.join(out, 'packages.json'), JSON.stringify(manifest, null, 2) + '\n');
  return manifest;
}

function main(argv) {
  const options = { rules: path.join(here, 'packages.json') };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!['assets', 'out', 'rules', 'packager', 'mount'].includes(name) || argv[i + 1] === undefined) {
      throw new Error(`unknown or incomplete option ${argv[i]}`);
    }
    options[name] = argv[i + 1];
  }
  if (!options.assets || !options.out) {
    throw new Error('usage: package-data.mjs --assets DIR --out DIR [--rules FILE] [--mount /assets]');
  }
  const rules = JSON.parse(fs.readFileSync(options.rules, 'utf8'));
  const manifest = packageData({ ...options, rules, packager: options.packager || findPackager() });
  for (const p of manifest) {
    console.log(`package-data: ${p.data}: ${p.files} files, ${p.size} bytes${p.lang ? ` (only for ${p.lang})` : ''}`);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    console.error(`package-data: ${error.message}`);
    process.exit(1);
  }
}
