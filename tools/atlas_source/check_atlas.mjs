// Checks data/atlas/world_atlas.csv: its form (header, quoting, field formats, name widths and
// character set, key order and uniqueness) and a few well-known places.
//
//   node tools/atlas_source/check_atlas.mjs [data/atlas/world_atlas.csv]
//
// Exits non-zero and lists the faults when a check fails.

import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const here = path.dirname(fileURLToPath(import.meta.url));
const file = process.argv[2] ?? path.join(here, '..', '..', 'data', 'atlas', 'world_atlas.csv');
const text = readFileSync(file, 'utf8');

const HEADER = 'country,state,place,latitude,longitude,zone_index,zone_hours,zone_minutes,tz_name,population';
const WIDTH = { country: 30, state: 30, place: 41 };
// Offset of each listed zone in the system's convention (hours, minutes); 21 "Other" has none.
const ZONE_OFFSETS = [
  [3, 0], [4, 0], [5, 0], [6, 0], [7, 0], [8, 0], [10, 0], [0, 0], [-1, 0], [-2, 0], [-3, 0],
  [-8, 0], [-9, 0], [-7, 0], [-12, 0], [-10, 0], [-9, 30], [-8, 0], [-5, 30], [11, 0], [12, 0],
];
// Windows-1252's characters of 0x80..0x9F, by byte.
const CP1252_HIGH = new Map([
  [0x20ac, 0x80], [0x201a, 0x82], [0x0192, 0x83], [0x201e, 0x84], [0x2026, 0x85], [0x2020, 0x86],
  [0x2021, 0x87], [0x02c6, 0x88], [0x2030, 0x89], [0x0160, 0x8a], [0x2039, 0x8b], [0x0152, 0x8c],
  [0x017d, 0x8e], [0x2018, 0x91], [0x2019, 0x92], [0x201c, 0x93], [0x201d, 0x94], [0x2022, 0x95],
  [0x2013, 0x96], [0x2014, 0x97], [0x02dc, 0x98], [0x2122, 0x99], [0x0161, 0x9a], [0x203a, 0x9b],
  [0x0153, 0x9c], [0x017e, 0x9e], [0x0178, 0x9f],
]);

const faults = [];
const fault = (line, msg) => {
  if (faults.length < 50) faults.push(`line ${line}: ${msg}`);
  else if (faults.length === 50) faults.push('...');
};

// RFC 4180 records; a field is quoted when it holds a comma, a quote or a line break.
function parse(csv) {
  const records = [];
  let row = [];
  let field = '';
  let quoted = false;
  let wasQuoted = false;
  let line = 1;
  let i = 0;
  const endField = () => {
    row.push({ value: field, quoted: wasQuoted });
    field = '';
    wasQuoted = false;
  };
  while (i < csv.length) {
    const ch = csv[i];
    if (quoted) {
      if (ch === '"' && csv[i + 1] === '"') { field += '"'; i += 2; continue; }
      if (ch === '"') { quoted = false; i++; continue; }
      field += ch;
      i++;
      continue;
    }
    if (ch === '"' && field === '') { quoted = true; wasQuoted = true; i++; continue; }
    if (ch === ',') { endField(); i++; continue; }
    if (ch === '\n') {
      endField();
      records.push({ line, fields: row });
      row = [];
      line++;
      i++;
      continue;
    }
    if (ch === '\r') fault(line, 'carriage return');
    if (ch === '"') fault(line, 'quote inside an unquoted field');
    field += ch;
    i++;
  }
  if (quoted) fault(line, 'unterminated quoted field');
  if (field !== '' || row.length) fault(line, 'last line has no line end');
  return records;
}

const inCp1252 = (s) => [...s].every((ch) => {
  const cp = ch.codePointAt(0);
  return (cp >= 0x20 && cp < 0x7f) || (cp >= 0xa0 && cp <= 0xff) || CP1252_HIGH.has(cp);
});
const cp1252Folded = (s) => [...s].map((ch) => {
  const cp = ch.codePointAt(0);
  if (cp >= 0x41 && cp <= 0x5a) return cp + 0x20;
  return cp < 0x100 ? cp : CP1252_HIGH.get(cp);
});

if (text.charCodeAt(0) === 0xfeff) fault(1, 'byte-order mark');
const records = parse(text);
if (!records.length || records[0].fields.map((f) => f.value).join(',') !== HEADER) {
  fault(1, 'header differs');
}

const rows = [];
const keys = new Set();
let previous = null;
const COORD = { latitude: /^(\d{1,2})([NS])(\d{2})$/, longitude: /^(\d{1,3})([EW])(\d{2})$/ };
for (const { line, fields } of records.slice(1)) {
  if (fields.length !== 10) {
    fault(line, `${fields.length} fields`);
    continue;
  }
  for (const f of fields) {
    if (f.quoted !== /[",\r\n]/.test(f.value)) fault(line, `quoting of "${f.value}"`);
  }
  const v = fields.map((f) => f.value);
  const [country, state, place, latitude, longitude, zi, zh, zm, tz, population] = v;
  for (const [name, value] of [['country', country], ['state', state], ['place', place]]) {
    if (!value) fault(line, `empty ${name}`);
    if (value !== value.trim() || /\s\s/.test(value)) fault(line, `${name} "${value}" has stray blanks`);
    if (!inCp1252(value)) fault(line, `${name} "${value}" is not Windows-1252`);
    if (value.length > WIDTH[name]) fault(line, `${name} "${value}" longer than ${WIDTH[name]}`);
    if (value.includes('?')) fault(line, `${name} "${value}" has a question mark`);
  }
  for (const [name, value, maxDeg] of [['latitude', latitude, 90], ['longitude', longitude, 180]]) {
    const m = COORD[name].exec(value);
    if (!m || Number(m[3]) > 59 || Number(m[1]) * 60 + Number(m[3]) > maxDeg * 60) {
      fault(line, `${name} "${value}"`);
    }
  }
  const zone = Number(zi);
  const hours = Number(zh);
  const minutes = Number(zm);
  if (!/^\d+$/.test(zi) || zone > 21) fault(line, `zone_index "${zi}"`);
  if (!/^-?\d+$/.test(zh) || Math.abs(hours) > 14) fault(line, `zone_hours "${zh}"`);
  if (!/^\d+$/.test(zm) || minutes > 59) fault(line, `zone_minutes "${zm}"`);
  if (zone < 21 && (ZONE_OFFSETS[zone][0] !== hours || ZONE_OFFSETS[zone][1] !== minutes)) {
    fault(line, `zone ${zone} with offset ${hours},${minutes}`);
  }
  if (zone === 21 && ZONE_OFFSETS.some(([h, m], i) => h === hours && m === minutes
      && i !== 15 && i !== 16 && i !== 17)) {
    fault(line, `"Other" for an offset the list has (${hours},${minutes})`);
  }
  if (!/^[A-Za-z_]+(\/[A-Za-z0-9_+-]+)*$/.test(tz)) fault(line, `tz_name "${tz}"`);
  if (!/^\d+$/.test(population) || Number(population) < 15000) fault(line, `population "${population}"`);

  const key = [country, state, place].map((s) => cp1252Folded(s));
  const flat = [...key[0], 1, ...key[1], 1, ...key[2]];
  const id = flat.join(' ');
  if (keys.has(id)) fault(line, `duplicate key ${country} / ${state} / ${place}`);
  keys.add(id);
  if (previous) {
    let order = 0;
    for (let i = 0; i < Math.min(previous.length, flat.length) && !order; i++) order = flat[i] - previous[i];
    if (!order) order = flat.length - previous.length;
    if (order < 0) fault(line, `out of order: ${country} / ${state} / ${place}`);
  }
  previous = flat;
  rows.push({ country, state, place, latitude, longitude, zone, hours, minutes, tz });
}

// Well-known places: [country, state, place, latitude, longitude, zone, hours, minutes].
const EXPECTED = [
  ['USA', 'New York', 'New York', '40N43', '74W00', 2, 5, 0],
  ['USA', 'California', 'Los Angeles', '34N03', '118W15', 5, 8, 0],
  ['USA', 'Hawaii', 'Honolulu', '21N18', '157W51', 6, 10, 0],
  ['United Kingdom', 'England', 'London', '51N31', '0W08', 7, 0, 0],
  ['Australia', 'New South Wales', 'Sydney', '33S52', '151E12', 15, -10, 0],
  ['Australia', 'South Australia', 'Adelaide', '34S56', '138E36', 16, -9, 30],
  ['Australia', 'Western Australia', 'Perth', '31S57', '115E52', 17, -8, 0],
  ['India', 'Maharashtra', 'Mumbai', '19N04', '72E53', 18, -5, 30],
  ['Nepal', 'Bagmati Province', 'Kathmandu', '27N42', '85E19', 21, -5, 45],
  ['Japan', 'Tokyo', 'Tokyo', '35N41', '139E42', 12, -9, 0],
  ['China', 'Beijing', 'Beijing', '39N54', '116E24', 11, -8, 0],
  ['Canada', 'Newfoundland and Labrador', "St. John's", '47N34', '52W43', 21, 3, 30],
  ['Brazil', 'São Paulo', 'São Paulo', '23S33', '46W38', 0, 3, 0],
];
for (const [country, state, place, ...want] of EXPECTED) {
  const r = rows.find((x) => x.country === country && x.state === state && x.place === place);
  if (!r) {
    faults.push(`missing ${country} / ${state} / ${place}`);
    continue;
  }
  const got = [r.latitude, r.longitude, r.zone, r.hours, r.minutes];
  if (got.join(' ') !== want.join(' ')) {
    faults.push(`${place}: expected ${want.join(' ')}, got ${got.join(' ')}`);
  }
}
for (const country of ['USA', 'Canada']) {
  if (!rows.some((r) => r.country === country)) faults.push(`no rows for ${country}`);
}

const countries = new Set(rows.map((r) => r.country));
const states = new Set(rows.map((r) => `${r.country}\u0001${r.state}`));
console.log(`${file}: ${rows.length} rows, ${countries.size} countries, ${states.size} states`);
if (faults.length) {
  console.log(faults.join('\n'));
  console.log(`${EXPECTED.length} places checked; FAILED`);
  process.exit(1);
}
console.log('all checks passed');
