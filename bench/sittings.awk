# Sums up a benchmark's ratios over its sittings: input lines
# "<figure>\t<column>\t<value>", one a figure, column and sitting, in the order
# of the sittings. Prints each figure's median over the sittings with the
# lowest and the highest, one column group each, then every sitting's value.
# Usage: awk -f stats.awk -f sittings.awk figures.txt
BEGIN { FS = "\t" }
{
  if (!($1 in figure_seen)) { figure_seen[$1] = 1; figure_order[++figures] = $1 }
  if (!($2 in column_seen)) { column_seen[$2] = 1; column_order[++columns] = $2 }
  values[$1, $2] = values[$1, $2] " " $3
}
END {
  if (figures == 0) exit
  printf "\n%-46s", "ratio: median (lowest-highest) of the sittings"
  for (c = 1; c <= columns; c++) printf "  %-20s", column_order[c]
  printf "  each sitting\n"
  for (f = 1; f <= figures; f++) {
    printf "%-46s", figure_order[f]
    each = ""
    for (c = 1; c <= columns; c++) {
      list = values[figure_order[f], column_order[c]]
      if (list == "") { printf "  %-20s", "-"; continue }
      printf "  %-20s", sprintf("%.2f (%.2f-%.2f)", pick(list, 0.5), pick(list, 0), pick(list, 1))
      each = each "  " column_order[c] ":" list
    }
    printf " %s\n", each
  }
}
