#!/usr/bin/env python3
"""Candidate boards for mission 1, filtered by levelcheck.

Each level is described by a plan (what it teaches, how large its boards are, which rules are
on); the generator builds boards from the plan so that every smile that cannot be tapped
needs the lifts the plan names (lookers raised, lookers turned, chains formed), writes a
candidate mission, lets levelcheck judge it and draws new boards for the levels it fails,
round after round. Stars are then placed from the full bot's fastest wins. What passes is a
candidate: the shipped mission is what a designer curated from it.

    tools/levelcheck/mission_generator.py --levelcheck build/levelcheck --out /tmp/m1.zcd
"""

import argparse
import random
import re
import subprocess
import sys

VARIANTS = "abc"
STRAIGHT = {"<<": (-1, 0), ">>": (1, 0), "^^": (0, -1), "__": (0, 1)}
DIAGONAL = {"<^": (-1, -1), ">^": (1, -1), "<_": (-1, 1), ">_": (1, 1)}
SWING_STRAIGHT = "<<|>>|^^|__"
SWING_ALL = "<<|>>|^^|__|<^|>^|<_|>_"


def plan():
    """One entry per level: teach, sizes per variant, ideas on."""
    levels = []

    def add(teach, sizes, **rules):
        entry = {"teach": teach, "sizes": sizes}
        entry.update(rules)
        levels.append(entry)

    small, mid, big = [(2, 3), (2, 3), (2, 4)], [(3, 3), (3, 4), (3, 4)], [(3, 4), (4, 4), (4, 4)]
    large, huge = [(4, 4), (4, 5), (4, 5)], [(4, 5), (5, 5), (5, 5)]
    add("tap", [(1, 3), (2, 3), (2, 3)], mode="taps")                                   # 1
    add("stars", small, mode="taps", stars=True)                                         # 2
    add("review", mid, mode="taps", stars=True, happy=True)                              # 3
    add("looks", small, mode="aimed", targets=0, lookers=2, stars=True)                  # 4
    add("review", mid, mode="aimed", targets=0, lookers=3, stars=True)                   # 5
    add("untappable", small, mode="aimed", targets=1, lookers=2, stars=True)             # 6
    add("review", mid, mode="aimed", targets=1, lookers=3, stars=True)                   # 7
    add("turning", small, mode="turn", targets=1, lookers=2, stars=True)                 # 8
    add("review", mid, mode="turn", targets=1, lookers=3, stars=True)                    # 9
    add("diagonals", mid, mode="turn", targets=1, lookers=3, diagonal=True, stars=True)  # 10
    add("review", small, mode="turn", targets=1, lookers=2, stars=True)                  # 11
    add("chains", mid, mode="turn", targets=1, lookers=2, chains=True, stars=True)       # 12
    add("review", big, mode="turn", targets=1, lookers=2, chains=True, stars=True)       # 13
    add("review", big, mode="turn", targets=2, lookers=2, chains=True, stars=True)       # 14
    add("review", mid, mode="turn", targets=1, lookers=3, diagonal=True, stars=True)     # 15
    add("decay", mid, mode="turn", targets=1, lookers=2, decay=1.6, stars=True)          # 16
    add("review", mid, mode="turn", targets=1, lookers=3, decay=1.4, stars=True)         # 17
    add("decay", big, mode="turn", targets=1, lookers=3, decay=1.3, stars=True,
        finish=True)                                                                     # 18
    add("review", big, mode="turn", targets=2, lookers=2, decay=1.2, chains=True,
        stars=True)                                                                      # 19
    for n in range(20, 46):
        tier = big if n < 26 else large if n < 36 else huge
        breather = n in (23, 29, 35, 41)
        sizes = mid if breather else tier
        add("review", sizes, mode="turn", targets=1 if breather else 1 + (n % 3 == 0) + (n > 33),
            lookers=2 + (n % 2) if not breather else 2, diagonal=n % 4 == 2,
            chains=n % 3 != 1, decay=1.4 if breather else max(0.8, 1.25 - (n - 20) * 0.015),
            stars=True, happy=n % 5 == 4)
    return levels


def offset(gaze):
    return STRAIGHT.get(gaze) or DIAGONAL.get(gaze) or (0, 0)


class Board:
    def __init__(self, rows, columns):
        self.rows, self.columns = rows, columns
        self.cells = [[None] * columns for _ in range(rows)]

    def inside(self, column, row):
        return 0 <= column < self.columns and 0 <= row < self.rows

    def text(self):
        lines = []
        for row in self.cells:
            tokens = []
            for cell in row:
                if cell is None:
                    tokens.append("::::")
                elif cell[0] == "star":
                    tokens.append(cell[1])
                else:
                    _, gaze, mood, state = cell
                    tokens.append("%s%d%s" % (gaze, mood, state))
            lines.append("  " + " ".join(tokens))
        return "\n".join(lines)


def build_board(entry, variant, rng):
    rows, columns = entry["sizes"][variant]
    board = Board(rows, columns)
    mode = entry["mode"]
    diagonal = entry.get("diagonal", False)
    gazes = dict(STRAIGHT)
    if diagonal:
        gazes.update(DIAGONAL)
    low, high = [(6, 8), (5, 7), (4, 7)][variant]
    targets = []
    wanted = entry.get("targets", 0)
    spots = [(c, r) for r in range(rows) for c in range(columns)]
    rng.shuffle(spots)
    for c, r in spots:
        if len(targets) >= wanted:
            break
        if all(max(abs(c - tc), abs(r - tr)) >= 2 for tc, tr in targets):
            targets.append((c, r))
    taken = set(targets)
    lookers = {}
    for tc, tr in targets:
        around = [(tc + dx, tr + dy) for dx, dy in gazes.values()
                  if board.inside(tc + dx, tr + dy) and (tc + dx, tr + dy) not in taken]
        rng.shuffle(around)
        if diagonal and entry["teach"] == "diagonals":
            around.sort(key=lambda p: p[0] == tc or p[1] == tr)  # a diagonal looker first
        count = entry.get("lookers", 2) + (1 if variant == 2 else 0)
        mine = around[:count]
        for p in mine:
            taken.add(p)
            lookers[p] = (tc, tr)
    # Looks lesson without targets: lookers raise tappable smiles.
    if mode == "aimed" and wanted == 0:
        count = entry.get("lookers", 2) + variant
        for c, r in spots[:count]:
            lookers[(c, r)] = None
            taken.add((c, r))
    lift = {t: 0 for t in targets}
    for (c, r), target in lookers.items():
        if mode == "aimed":
            if target is None:  # aims at any neighbour smile that is not a looker
                options = [g for g, (dx, dy) in STRAIGHT.items()
                           if board.inside(c + dx, r + dy) and (c + dx, r + dy) not in lookers]
                gaze = rng.choice(options) if options else ".."
            else:
                gaze = next(g for g, d in gazes.items() if (c + d[0], r + d[1]) == target)
                if gaze in DIAGONAL:
                    gaze = None
            mood = rng.choice([2, 3, 3, 4]) if variant else rng.choice([3, 4])
            if gaze is None:
                board.cells[r][c] = ("smile", "..", mood, "N")
                continue
            board.cells[r][c] = ("smile", gaze, mood, "N")
            if target is not None:
                lift[target] += 2 if mood <= 4 else 1
        else:
            away = [g for g, (dx, dy) in gazes.items()
                    if (c + dx, r + dy) not in lift and (g in STRAIGHT or diagonal)]
            gaze = rng.choice(away) if away else ".."
            mood = rng.randint(max(3, low - 2), high)
            board.cells[r][c] = ("smile", gaze, mood, "O")
            lift[target] += 1
    chain_bonus = 1 if entry.get("chains") else 0
    slack = 1 if variant == 0 else 0
    for t in targets:
        base = 9 - lift[t] - chain_bonus + slack
        state = "S" if rng.random() < 0.75 or mode == "aimed" else "U"
        board.cells[t[1]][t[0]] = ("smile", "..", max(2, min(8, base)), state)
    free = [(c, r) for r in range(rows) for c in range(columns) if (c, r) not in taken]
    rng.shuffle(free)
    holders = 0
    if entry.get("stars"):
        holders = 1 if rows * columns <= 9 else 2
    masks = ["=+++", "=++:", "=:++", "=+:+"]
    for c, r in free:
        if holders and (rows * columns > 3):
            board.cells[r][c] = ("star", masks[0] if holders == 1 and not board_has_star(board)
                                 else rng.choice(masks))
            holders -= 1
            continue
        if mode in ("taps",) or entry.get("teach") in ("looks",):
            state = "O" if rng.random() < 0.5 else "N"
        else:
            state = "O" if mode == "turn" else "N"
        mood = rng.randint(low, high)
        gaze = ".."
        if mode != "taps" and rng.random() < 0.3:
            options = [g for g, (dx, dy) in STRAIGHT.items() if (c + dx, r + dy) not in lift]
            gaze = rng.choice(options)
        board.cells[r][c] = ("smile", gaze, mood, state)
    if mode == "turn":
        board.cells = [[cell if cell is None or cell[0] != "smile" or cell[3] != "N" else
                        ("smile", cell[1], cell[2], "O") for cell in row] for row in board.cells]
    return board


def board_has_star(board):
    return any(cell and cell[0] == "star" for row in board.cells for cell in row)


def tappable(board):
    return sum(1 for row in board.cells for c in row if c and c[0] == "smile" and c[3] in "ON")


def decay_period(entry, variant, board):
    """Turns between two losses of a smile: long enough for a player at the variant's pace to
    go round every tappable smile (the clock runs about four turns a second at two actions a
    second), shorter from a to c."""
    factor = entry.get("decay")
    if not factor:
        return None
    return max(6, int(factor * [6.0, 3.0, 2.0][variant] * tappable(board)))


def falling(decays, count):
    for n in range(1, count + 1):
        if decays[(n, 0)]:
            decays[(n, 1)] = min(decays[(n, 1)], decays[(n, 0)] - 2)
            decays[(n, 2)] = min(decays[(n, 2)], decays[(n, 1)] - 2)


def write_mission(levels, boards, decays, stars, titles, header):
    out = [header]
    for n, entry in enumerate(levels, 1):
        out.append("~ ---- Level %d: %s" % (n, entry["teach"]))
        out.append("[level%03d]" % n)
        out.extend(titles.get(n, ['$title: en."Level %d"' % n, '$title: ru."Уровень %d"' % n]))
        out.append('$music: "mus_level%d"' % ((n - 1) // 15 + 1))
        out.append('$teach: "%s"' % entry["teach"])
        if entry.get("chains"):
            out.append("$chmod: 7")
        if entry["mode"] == "turn":
            out.append('$swing: "%s"' % (SWING_ALL if entry.get("diagonal") else SWING_STRAIGHT))
        for v, letter in enumerate(VARIANTS):
            out.append("[level%03d%s]" % (n, letter))
            out.append('$layer: "bkg_%s%d"' % (letter, (n - 1) // 15 + 1))
            d = decays[(n, v)]
            if d:
                out.append("$decay: %d" % d)
                if v == 0 and not entry.get("finish"):
                    out.append("$block: yes")  # gentle: happy smiles stay happy
            s = stars.get((n, v))
            if s:
                out.append("$stars: {%d, %d, %d}" % s)
                out.append("$ostap: %d" % [0, 2, 3][v])
                out.append("$osdec: %d" % [12, 10, 7][v])
            board = boards[(n, v)]
            if entry.get("happy") and v == 0:
                smiles = sum(1 for row in board.cells for c in row if c and c[0] == "smile")
                out.append("$happy: %d" % max(1, smiles - 2))
            out.append('$field: "\n%s\n"' % board.text())
        out.append("")
    return "\n".join(out) + "\n"


ROW = re.compile(r"^\s*(\d+)([abc])\s+\d+\s+(\d+)\s.*?(\S+) / (\d+)\s+\S+ > \S+$")
FAIL = re.compile(r"^FAIL .*?: level (\d+)([abc])(?:: | costs)(.*)$")


def run_check(levelcheck, path, jobs):
    result = subprocess.run([levelcheck, "--check", "--jobs", str(jobs), path],
                            capture_output=True, text=True)
    rows, fails = {}, {}
    for line in result.stdout.splitlines():
        m = ROW.match(line)
        if m:
            rows[(int(m.group(1)), VARIANTS.index(m.group(2)))] = int(m.group(5))
        m = FAIL.match(line)
        if m:
            fails.setdefault((int(m.group(1)), VARIANTS.index(m.group(2))), []).append(m.group(3))
    return rows, fails, result.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--levelcheck", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--header", required=True, help="file with the mission's top part")
    parser.add_argument("--titles", help="a mission to take the titles from")
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    levels = plan()
    titles = {}
    if args.titles:
        current = None
        for line in open(args.titles, encoding="utf-8"):
            m = re.match(r"^\[level(\d{3})\]", line)
            if m:
                current = int(m.group(1))
            elif current and line.startswith("$title:"):
                titles.setdefault(current, []).append(line.rstrip("\n"))
            elif line.startswith("["):
                current = None
    header = open(args.header, encoding="utf-8").read()
    attempts = {(n, v): 0 for n in range(1, len(levels) + 1) for v in range(3)}
    decays = {}
    stars = {}
    boards = {}

    def draw(key):
        n, v = key
        rng = random.Random("%d-%d-%d-%d" % (args.seed, n, v, attempts[key]))
        boards[key] = build_board(levels[n - 1], v, rng)
        decays[key] = decay_period(levels[n - 1], v, boards[key])

    for key in attempts:
        draw(key)
    falling(decays, len(levels))
    for round_ in range(args.rounds):
        text = write_mission(levels, boards, decays, stars, titles, header)
        open(args.out, "w", encoding="utf-8").write(text)
        fastest, fails, _ = run_check(args.levelcheck, args.out, args.jobs)
        print("round %d: %d level variants fail" % (round_, len(fails)), file=sys.stderr)
        for (n, v), why in sorted(fails.items()):
            print("  %d%s: %s" % (n, VARIANTS[v], "; ".join(why)[:200]), file=sys.stderr)
        placed = set(stars)
        # Stars from the quickest wins: early, midway, and one for the quick.
        for key, turns in fastest.items():
            if levels[key[0] - 1].get("stars") and turns > 6 and key not in stars:
                stars[key] = (max(1, turns // 8), max(2, turns * 3 // 8), max(3, turns * 5 // 8))
        if not fails and all(k in stars for k in fastest if levels[k[0] - 1].get("stars")):
            break
        for key, why in fails.items():
            why = [w for w in why if key in placed or "star" not in w]
            if not why:
                continue
            joined = " ".join(why)
            slower = ("difficulty jumps" in joined or "the bot wins" in joined
                      or "at 1 action a second" in joined)
            if slower and decays[key]:
                # Slower decay; where the variant before caps it, the whole level slows.
                capped = key[1] and decays[key] >= decays[(key[0], key[1] - 1)] - 2
                for v in (range(3) if capped else [key[1]]):
                    if decays[(key[0], v)]:
                        decays[(key[0], v)] = int(decays[(key[0], v)] * 1.25) + 1
            elif "star" in joined and "after the fastest" in joined and len(why) == 1:
                stars.pop(key, None)
            else:
                attempts[key] += 1
                stars.pop(key, None)
                draw(key)
        falling(decays, len(levels))
    text = write_mission(levels, boards, decays, stars, titles, header)
    open(args.out, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
