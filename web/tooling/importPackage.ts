// Runs in Node at build and test time: the sample course-import package. Its source is the
// folder web/assets/import-package; the build compresses the folder's contents (never the
// folder itself, or manifest.json would not be at the root), checks the result against the
// package rules and hands it to the page build, which serves it at the application root.
//
//   npx tsx web/tooling/importPackage.ts <out.zip>   writes the archive by hand
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import type { Plugin } from 'vite';
import { z } from 'zod/mini';
import { en } from 'zod/locales';
import { readZip, writeZip, type ZipEntry } from './zipArchive.ts';

// The tree-shakable API carries no message texts of its own; the manifest report quotes zod's
// English ones.
z.config(en());

export const IMPORT_PACKAGE_FILE = 'mau-import-noi-dung.zip';
export const IMPORT_PACKAGE_SOURCE = join(
  dirname(fileURLToPath(import.meta.url)),
  '../assets/import-package',
);

/** Limits a package must keep: a handful of files of a course, not a disk image. */
export const MAX_PACKAGE_ENTRIES = 64;
export const MAX_PACKAGE_BYTES = 64 * 1024 * 1024;

// ---- archive entries ------------------------------------------------------------------

const MEDIA_NAME = /^[\p{L}\p{N}][\p{L}\p{N}._-]*$/u;

/** Why an entry name cannot be in a package, or null. */
export function entryNameProblem(name: string): string | null {
  if (name.includes('\0')) return 'holds a NUL character';
  if (name.includes('\\')) return 'holds a backslash';
  if (name.startsWith('/')) return 'starts with "/"';
  if (name.split('/').includes('..')) return 'climbs out with ".."';
  if (name === 'manifest.json' || name === 'README.md') return null;
  if (name.startsWith('media/')) {
    const file = name.slice('media/'.length);
    return MEDIA_NAME.test(file) && file !== '.' ? null : 'is not media/<file name>';
  }
  return 'is neither manifest.json, README.md nor media/<file name>';
}

/** Every rule an archive's list of entries breaks. */
export function archiveProblems(entries: readonly Pick<ZipEntry, 'name' | 'size'>[]): string[] {
  const problems: string[] = [];
  for (const entry of entries) {
    const problem = entryNameProblem(entry.name);
    if (problem) problems.push(`entry ${JSON.stringify(entry.name)} ${problem}`);
  }
  if (!entries.some((e) => e.name === 'manifest.json')) {
    problems.push('manifest.json is not at the root of the archive');
  }
  const names = new Set<string>();
  for (const entry of entries) {
    if (names.has(entry.name)) problems.push(`entry ${JSON.stringify(entry.name)} appears twice`);
    names.add(entry.name);
  }
  if (entries.length > MAX_PACKAGE_ENTRIES) {
    problems.push(`${entries.length} entries, more than ${MAX_PACKAGE_ENTRIES}`);
  }
  const total = entries.reduce((sum, e) => sum + e.size, 0);
  if (total > MAX_PACKAGE_BYTES)
    problems.push(`${total} bytes unpacked, more than ${MAX_PACKAGE_BYTES}`);
  return problems;
}

// ---- manifest -------------------------------------------------------------------------

const mediaPath = z.string().check(z.regex(/^media\/[^/]+$/, 'a media path is media/<file name>'));
const text = z.string().check(z.trim(), z.minLength(1));

const answer = z.object({ key: text, content: text, correct: z.optional(z.boolean()) });

const question = z
  .object({
    type: z.enum(['single_choice', 'multi_choice', 'true_false', 'ordering', 'fill_in', 'essay']),
    content: text,
    difficulty: z.int().check(z.minimum(1), z.maximum(5)),
    explanation: z.optional(z.string()),
    media: z.optional(z.array(z.object({ type: z.enum(['image', 'video']), path: mediaPath }))),
    answers: z.optional(z.array(answer)),
  })
  .check(
    z.superRefine((q, ctx) => {
      const answers = q.answers ?? [];
      const correct = answers.filter((a) => a.correct === true).length;
      const fail = (message: string) =>
        ctx.addIssue({ code: 'custom', path: ['answers'], message });
      switch (q.type) {
        case 'single_choice':
          if (answers.length < 2 || correct !== 1)
            fail('single_choice: at least 2 answers, exactly 1 correct');
          break;
        case 'multi_choice':
          if (answers.length < 2 || correct < 1)
            fail('multi_choice: at least 2 answers, at least 1 correct');
          break;
        case 'true_false': {
          const keys = answers.map((a) => a.key).sort();
          if (answers.length !== 2 || keys[0] !== 'F' || keys[1] !== 'T' || correct !== 1) {
            fail('true_false: exactly the answers "T" and "F", one of them correct');
          }
          break;
        }
        case 'ordering':
          if (answers.length < 2 || correct !== answers.length)
            fail('ordering: at least 2 items, every item correct');
          break;
        case 'fill_in':
          if (answers.length < 1 || correct !== answers.length)
            fail('fill_in: at least 1 answer, every answer correct');
          break;
        case 'essay':
          if (q.answers !== undefined) fail('essay: no answers');
          break;
      }
    }),
  );

const test = z.object({
  ref: text,
  name: text,
  type: z.enum(['entrance', 'quiz', 'midterm', 'final']),
  description: z.optional(z.string()),
  durationMin: z.int().check(z.minimum(0)),
  passScore: z.number().check(z.minimum(0), z.maximum(10)),
  shuffleQuestions: z.boolean(),
  questions: z.array(question).check(z.minLength(1)),
});

// An empty quiz value attaches nothing.
const quizRef = z.optional(z.string());

const lecture = z.object({
  title: text,
  description: z.optional(z.string()),
  video: z.optional(mediaPath),
  documents: z.optional(z.array(mediaPath)),
  quiz: quizRef,
});

const chapter = z.object({
  name: text,
  description: z.optional(z.string()),
  quiz: quizRef,
  lectures: z.array(lecture),
});

export const importManifest = z.object({
  version: z.literal(1),
  tests: z.array(test),
  course: z.object({
    name: text,
    slug: z
      .string()
      .check(z.regex(/^[a-z0-9]+(-[a-z0-9]+)*$/, 'a slug is lower-case words joined by hyphens')),
    description: z.string(),
    isPublic: z.boolean(),
    priceVnd: z.int().check(z.minimum(0)),
    chapters: z.array(chapter).check(z.minLength(1)),
  }),
});
export type ImportManifest = z.infer<typeof importManifest>;

/** Every rule the manifest breaks, given the names of the files the archive holds. */
export function manifestProblems(raw: unknown, files: ReadonlySet<string>): string[] {
  const parsed = importManifest.safeParse(raw);
  if (!parsed.success) {
    return parsed.error.issues.map(
      (issue) => `${issue.path.join('.') || 'manifest'}: ${issue.message}`,
    );
  }
  const manifest = parsed.data;
  const problems: string[] = [];
  const refs = new Set<string>();
  for (const t of manifest.tests) {
    if (refs.has(t.ref)) problems.push(`test ref "${t.ref}" is used twice`);
    refs.add(t.ref);
  }
  const needFile = (path: string, where: string) => {
    if (!files.has(path)) problems.push(`${where}: ${path} is not in the archive`);
  };
  const needTest = (ref: string | undefined, where: string) => {
    if (ref && !refs.has(ref)) problems.push(`${where}: no test has the ref "${ref}"`);
  };
  manifest.tests.forEach((t, ti) =>
    t.questions.forEach((q, qi) =>
      (q.media ?? []).forEach((m) => needFile(m.path, `tests.${ti}.questions.${qi}`)),
    ),
  );
  manifest.course.chapters.forEach((c, ci) => {
    needTest(c.quiz, `chapter ${ci + 1}`);
    c.lectures.forEach((l, li) => {
      const where = `chapter ${ci + 1} lecture ${li + 1}`;
      needTest(l.quiz, where);
      if (l.video) needFile(l.video, where);
      for (const d of l.documents ?? []) needFile(d, where);
    });
  });
  return problems;
}

/** Every rule the archive breaks: its entries, then its manifest. */
export function packageProblems(archive: Buffer): string[] {
  let entries: ZipEntry[];
  try {
    entries = readZip(archive);
  } catch (error) {
    return [(error as Error).message];
  }
  const problems = archiveProblems(entries);
  const manifestEntry = entries.find((e) => e.name === 'manifest.json');
  if (!manifestEntry || problems.length > 0) return problems;
  let raw: unknown;
  try {
    raw = JSON.parse(manifestEntry.data().toString('utf8'));
  } catch {
    return ['manifest.json is not JSON'];
  }
  return manifestProblems(raw, new Set(entries.map((e) => e.name)));
}

// ---- building ----------------------------------------------------------------------------

function filesUnder(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

/** The archive of `source`'s contents; throws when it breaks a package rule. */
export function buildImportPackage(source = IMPORT_PACKAGE_SOURCE): Buffer {
  const archive = writeZip(
    filesUnder(source).map((path) => ({
      name: relative(source, path).split(sep).join('/'),
      data: readFileSync(path),
    })),
  );
  const problems = packageProblems(archive);
  if (problems.length > 0) {
    throw new Error(`the sample import package breaks its rules:\n  ${problems.join('\n  ')}`);
  }
  return archive;
}

/** Serves the package at the application root, in the build and on the development server. */
export function importPackagePlugin(source = IMPORT_PACKAGE_SOURCE): Plugin {
  return {
    name: 'lumora-import-package',
    generateBundle() {
      this.emitFile({
        type: 'asset',
        fileName: IMPORT_PACKAGE_FILE,
        source: buildImportPackage(source),
      });
    },
    configureServer(server) {
      server.middlewares.use(`/${IMPORT_PACKAGE_FILE}`, (_request, response) => {
        response.setHeader('content-type', 'application/zip');
        response.end(buildImportPackage(source));
      });
    },
  };
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const out = process.argv[2];
  if (!out) {
    console.error('usage: npx tsx web/tooling/importPackage.ts <out.zip>');
    process.exit(2);
  }
  writeFileSync(out, buildImportPackage());
  console.log(`wrote ${out}`);
}
