// Small helpers shared by the web benchmarks.

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// "--name value" pairs over the defaults; an unknown name is an error.
export function parseArgs(args, defaults) {
  const options = { ...defaults };
  for (let i = 0; i < args.length; i++) {
    const name = args[i].startsWith('--') ? args[i].slice(2) : null;
    if (!name || !Object.hasOwn(defaults, name) || i + 1 >= args.length) {
      throw new Error(`unknown or incomplete option '${args[i]}' (options: ${Object.keys(defaults).map((k) => '--' + k).join(' ')})`);
    }
    options[name] = args[++i];
  }
  return options;
}

export function formatBytes(bytes) {
  return `${(bytes / 1e6).toFixed(2)} MB`;
}
