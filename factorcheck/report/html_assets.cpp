// The text of the web page's style sheet and script. The script reads the
// table as the page writes it: each head cell has data-key (its name in the
// query string) and, for a column of figures, data-type="number"; each
// cell may hold its sort value in data-sort; each row its verdict id in
// data-verdict.
#include "html_assets.hpp"

namespace factor::check {

// Supplies the page's look and behaviour as two raw string literals, which reach the browser byte
// for byte, including the newline after the opening parenthesis. Backslashes such as the one in
// \25B2 need no doubling, but a closing parenthesis followed by a double quote would end the
// literal early. The two work together through attributes: the script sets aria-sort on a head
// cell and the style draws its arrow. The #controls[hidden] rule is needed because display: flex
// would otherwise override the browser's own hiding. The bar-early class sets no fill, so a bar
// keeps the colour of its bar-solution class.
const std::string_view kPageStyle = R"(
:root { color-scheme: light; --line: #d0d4da; --head: #eef1f5; --muted: #5b6470; }
body { font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; color: #1d2430;
  margin: 0 auto; padding: 1.2em 2em 3em; max-width: 84em; }
h1 { font-size: 1.5em; margin: 0 0 0.2em; }
h2 { font-size: 1.2em; margin: 0 0 0.4em; display: flex; gap: 0.6em; align-items: baseline;
  flex-wrap: wrap; }
h3 { font-size: 1em; margin: 1.1em 0 0.3em; }
p { margin: 0.3em 0; }
.muted, .note { color: var(--muted); }
.note { font-size: 0.88em; max-width: 60em; }
code, pre { font: 13px/1.4 ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; }
pre { background: #f6f8fa; border: 1px solid var(--line); border-radius: 4px; padding: 0.6em 0.8em;
  overflow-x: auto; margin: 0.4em 0 0.8em; white-space: pre; }
pre.failure { border-left: 4px solid #c62828; }
table { border-collapse: collapse; margin: 0.6em 0; }
th, td { border: 1px solid var(--line); padding: 0.25em 0.6em; text-align: left;
  vertical-align: top; }
thead th { background: var(--head); white-space: nowrap; }
thead th[data-key] { cursor: pointer; user-select: none; }
thead th[aria-sort="ascending"]::after { content: " \25B2"; font-size: 0.75em; }
thead th[aria-sort="descending"]::after { content: " \25BC"; font-size: 0.75em; }
tbody td:first-child, tbody td:last-child { overflow-wrap: anywhere; }
td.number, th.number { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
tbody tr:nth-child(even) { background: #fafbfc; }
tbody tr:hover { background: #f0f5ff; }
tfoot td { background: var(--head); color: var(--muted); }
.verdict { display: inline-block; padding: 0 0.5em; border-radius: 3px; font-weight: 600;
  font-size: 0.9em; white-space: nowrap; }
.passed { background: #e3f4e6; color: #1b5e20; }
.failed { background: #fde7e7; color: #b71c1c; }
.cannot_run, .compile_error { background: #fff1d6; color: #8a4b00; }
#controls { display: flex; gap: 1.2em; align-items: center; margin: 1em 0 0.2em; }
#controls[hidden] { display: none; }
#controls input, #controls select { font: inherit; padding: 0.15em 0.4em; }
section.submission { border-top: 2px solid var(--line); margin-top: 2em; padding-top: 1em; }
section.submission:target { background: #fffbe6; }
dl.facts { display: grid; grid-template-columns: max-content auto; gap: 0.1em 1em; margin: 0.4em 0; }
dl.facts dt { color: var(--muted); }
dl.facts dd { margin: 0; }
svg.chart { display: block; margin: 0.4em 0; }
svg.chart text { font: 12px system-ui, sans-serif; fill: #1d2430; }
.bar-solution { fill: #3367d6; }
.bar-early { fill-opacity: 0.35; stroke: #3367d6; stroke-dasharray: 3 2; }
.bar-straightforward { fill: #9aa3ad; }
.bar-ours { fill: #2e7d32; }
a { color: #1a56c4; }
)";

// Numbers the rows before any sorting, so ties fall back to page order in both directions, the
// sign being flipped before the tie-break. A figure that does not parse counts as -Infinity: first
// ascending, last descending. Sorting moves the existing rows, so their hidden state stays. A
// first click sorts ascending, a second on the same head descending; "?sort=-score" loses its
// minus and sorts "score" descending, and an unknown key is ignored. Filter words match as
// substrings, so "jan nov" finds "Novak_Jan". Values set from the query fire no input or change
// event, hence the closing applyFilter call, which also fills in the count.
const std::string_view kPageScript = R"(
(function () {
  'use strict';
  var table = document.getElementById('class');
  if (!table) return;
  var body = table.tBodies[0];
  var heads = table.tHead.rows[0].cells;
  var rows = Array.prototype.slice.call(body.rows);
  var filter = document.getElementById('filter');
  var verdict = document.getElementById('verdict');
  var shown = document.getElementById('shown');
  var order = { column: -1, descending: false };
  rows.forEach(function (row, i) { row.setAttribute('data-order', i); });

  function value(row, column, numeric) {
    var cell = row.cells[column];
    var text = cell.hasAttribute('data-sort') ? cell.getAttribute('data-sort') : cell.textContent;
    if (!numeric) return text.toLowerCase();
    var number = parseFloat(text);
    return isNaN(number) ? -Infinity : number;
  }

  // The rows in the order of column, ties in the page's own order.
  function sortBy(column, descending) {
    var numeric = heads[column].getAttribute('data-type') === 'number';
    rows.slice().sort(function (a, b) {
      var x = value(a, column, numeric), y = value(b, column, numeric);
      var c = x < y ? -1 : x > y ? 1 : 0;
      if (descending) c = -c;
      return c || a.getAttribute('data-order') - b.getAttribute('data-order');
    }).forEach(function (row) { body.appendChild(row); });
    for (var i = 0; i < heads.length; ++i) heads[i].removeAttribute('aria-sort');
    heads[column].setAttribute('aria-sort', descending ? 'descending' : 'ascending');
    order = { column: column, descending: descending };
  }

  // The words of text, lower case, an underscore taken as a blank (an id's
  // "Novak_Jan" is the learning-management system's "Novak Jan").
  function words(text) {
    return text.toLowerCase().replace(/_/g, ' ').split(/\s+/).filter(function (w) {
      return w !== '';
    });
  }

  // Each row shown when it holds every word of the filter, in any order (in
  // its cells or its name as given), and has the verdict chosen.
  function applyFilter() {
    var wanted = words(filter.value);
    var chosen = verdict.value;
    var count = 0;
    rows.forEach(function (row) {
      var text = ' ' + words(row.textContent + ' ' + row.getAttribute('data-name')).join(' ');
      var keep = wanted.every(function (w) { return text.indexOf(w) >= 0; }) &&
          (chosen === '' || row.getAttribute('data-verdict') === chosen);
      row.hidden = !keep;
      if (keep) ++count;
    });
    shown.textContent = count + ' of ' + rows.length + ' shown';
  }

  function columnNamed(key) {
    for (var i = 0; i < heads.length; ++i) {
      if (heads[i].getAttribute('data-key') === key) return i;
    }
    return -1;
  }

  Array.prototype.forEach.call(heads, function (head, column) {
    if (!head.hasAttribute('data-key')) return;
    head.tabIndex = 0;
    head.title = 'sort by this column';
    var sortHere = function () {
      sortBy(column, order.column === column ? !order.descending : false);
    };
    head.addEventListener('click', sortHere);
    head.addEventListener('keydown', function (event) {
      if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); sortHere(); }
    });
  });
  filter.addEventListener('input', applyFilter);
  verdict.addEventListener('change', applyFilter);

  var query = new URLSearchParams(window.location.search);
  var sort = query.get('sort');
  if (sort) {
    var descending = sort.charAt(0) === '-';
    var column = columnNamed(descending ? sort.slice(1) : sort);
    if (column >= 0) sortBy(column, descending);
  }
  if (query.has('q')) filter.value = query.get('q');
  if (query.has('verdict')) verdict.value = query.get('verdict');
  document.getElementById('controls').hidden = false;
  applyFilter();
})();
)";

}  // namespace factor::check
