# Sums up bench/run.sh's result lines (one per run: program=<name> run=<n>,
# then the probe's key=value pairs) as a table of shell against bare. "ratio"
# divides the two columns; "paired" is the median of shell/bare within each
# run number, the two starts taken back to back, which drifts less when the
# machine's load changes during the whole run. When the runs hold a third
# program "before" (an older shell), it gets the same three columns.
# With -v figures=<file>, every ratio of the median rows is also appended to that file as
# "<figure>\t<program>\t<value>", for sittings.awk to sum up over the sittings.
# Usage: awk -v runs=<runs each> [-v mapped_only=1] [-v figures=<file>] -f stats.awk -f summarise.awk results.txt
function field(name,   i, kv) {
  for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] }
  return ""
}
function keep(metric, value) {
  values[metric, program] = values[metric, program] " " value
  by_run[metric, program, run] = value
}
{
  program = field("program"); run = field("run")
  runs_seen[run] = 1
  if (program == "before") with_before = 1
  keep("mapped", field("mapped_ms"))
  keep("paint", field("paint_ms"))
  keep("background", field("background_ms"))
  keep("window", field("window_ms"))
  keep("pss", field("peak_pss_kib") / 1024)
  keep("dirty", field("peak_private_dirty_kib") / 1024)
  # The tree at its peak: the program itself and the web engine's processes.
  n = split(field("peak_by_process"), parts, ",")
  app_kib = web_kib = net_kib = 0
  for (k = 1; k <= n; k++) {
    split(parts[k], nv, ":")
    if (nv[1] ~ /^WebKitWebProces/) web_kib += nv[2]
    else if (nv[1] ~ /^WebKitNetworkPr/) net_kib += nv[2]
    else app_kib += nv[2]
  }
  keep("app", app_kib / 1024)
  keep("web", web_kib / 1024)
  keep("net", net_kib / 1024)
}
# "<value> <ratio to bare> <paired ratio>" of one program, formatted.
function against_bare(metric, name, q, b,   s, r, ratios) {
  s = pick(values[metric, name], q)
  ratios = ""
  for (r in runs_seen)
    if (((metric, name, r) in by_run) && ((metric, "bare", r) in by_run) && by_run[metric, "bare", r] > 0)
      ratios = ratios " " by_run[metric, name, r] / by_run[metric, "bare", r]
  return sprintf("%8.1f|%6s|%7s", s, (b > 0 ? sprintf("%.2f", s / b) : "-"),
    (q == 0.5 && ratios != "" ? sprintf("%.2f", pick(ratios, 0.5)) : ""))
}
# The median row's two ratios of one program, for the sittings' summary.
function keep_figures(label, name, parts,   ratio, paired) {
  if (figures == "") return
  ratio = parts[2]; paired = parts[3]
  gsub(/ /, "", ratio); gsub(/ /, "", paired)
  if (ratio != "-") printf "%s, ratio\t%s\t%s\n", label, name, ratio >> figures
  if (paired != "") printf "%s, paired\t%s\t%s\n", label, name, paired >> figures
}
function row(label, metric, q, unit,   b, shell, before) {
  b = pick(values[metric, "bare"], q)
  split(against_bare(metric, "shell", q, b), shell, "|")
  printf "%-46s %s %8.1f %s %s", label " (" unit ")", shell[1], b, shell[2], shell[3]
  if (q == 0.5) keep_figures(label, "shell", shell)
  if (with_before) {
    split(against_bare(metric, "before", q, b), before, "|")
    printf "  %s %s %s", before[1], before[2], before[3]
    if (q == 0.5) keep_figures(label, "before", before)
  }
  printf "\n"
}
END {
  printf "\n%-46s %8s %8s %6s %7s", runs " runs each", "shell", "bare", "ratio", "paired"
  if (with_before) printf "  %8s %6s %7s", "before", "ratio", "paired"
  printf "\n"
  row("window mapped, median", "mapped", 0.5, "ms")
  row("window mapped, p90", "mapped", 0.9, "ms")
  if (mapped_only == 1) exit
  row("first paint, median", "paint", 0.5, "ms")
  row("first paint, p90", "paint", 0.9, "ms")
  row("page background, median", "background", 0.5, "ms")
  row("page background, p90", "background", 0.9, "ms")
  row("window found by the frame poll, median", "window", 0.5, "ms")
  row("peak PSS of the tree, median", "pss", 0.5, "MiB")
  row("peak PSS of the tree, p90", "pss", 0.9, "MiB")
  row("  at the peak: the program, median", "app", 0.5, "MiB")
  row("  at the peak: web process, median", "web", 0.5, "MiB")
  row("  at the peak: network process, median", "net", 0.5, "MiB")
  row("peak private dirty of the tree, median", "dirty", 0.5, "MiB")
}
