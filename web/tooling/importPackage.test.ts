import { mkdtempSync, rmSync, writeFileSync, mkdirSync, cpSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  IMPORT_PACKAGE_SOURCE,
  MAX_PACKAGE_BYTES,
  MAX_PACKAGE_ENTRIES,
  archiveProblems,
  buildImportPackage,
  entryNameProblem,
  manifestProblems,
  packageProblems,
} from './importPackage';
import { readZip, writeZip } from './zipArchive';

const sampleManifest = () =>
  JSON.parse(readFileSync(join(IMPORT_PACKAGE_SOURCE, 'manifest.json'), 'utf8')) as {
    tests: { ref: string; questions: Record<string, unknown>[] }[];
    course: { chapters: { quiz?: string; lectures: Record<string, unknown>[] }[] };
  };
const sampleFiles = new Set([
  'manifest.json',
  'README.md',
  'media/bai-giang.mp4',
  'media/tai-lieu.pdf',
  'media/cau-hoi.png',
]);

describe('the sample package', () => {
  it('is built reproducibly from its folder, contents at the root, deflated', () => {
    const archive = buildImportPackage();
    expect(buildImportPackage().equals(archive)).toBe(true);
    const entries = readZip(archive);
    expect(entries.map((e) => e.name)).toEqual([...sampleFiles].sort());
    for (const entry of entries) {
      expect(entry.method).toBe(8);
      expect(entry.data().equals(readFileSync(join(IMPORT_PACKAGE_SOURCE, entry.name)))).toBe(true);
    }
    expect(packageProblems(archive)).toEqual([]);
  });

  it('follows the outline: two tests, all six question types, the quiz attached twice', () => {
    const manifest = sampleManifest();
    expect(manifest.tests.map((t) => t.ref)).toEqual(['quiz-chuong-1', 'thi-cuoi-khoa']);
    const types = manifest.tests[0]!.questions.map((q) => q.type);
    expect(new Set(types)).toEqual(
      new Set(['single_choice', 'multi_choice', 'true_false', 'ordering', 'fill_in', 'essay']),
    );
    expect(types).toHaveLength(7);
    const [first] = manifest.course.chapters;
    expect(first!.quiz).toBe('quiz-chuong-1');
    expect(first!.lectures[0]!.quiz).toBe('quiz-chuong-1');
  });
});

describe('archive entries', () => {
  it.each([
    ['manifest.json', null],
    ['README.md', null],
    ['media/bai-giang.mp4', null],
    ['media/tài-liệu.pdf', null],
    ['../manifest.json', 'climbs out with ".."'],
    ['media/../../etc/passwd', 'climbs out with ".."'],
    ['/manifest.json', 'starts with "/"'],
    ['media\\x.png', 'holds a backslash'],
    ['media/x\0.png', 'holds a NUL character'],
    ['media/sub/x.png', 'is not media/<file name>'],
    ['media/', 'is not media/<file name>'],
    ['media/.hidden', 'is not media/<file name>'],
    ['goi/manifest.json', 'is neither manifest.json, README.md nor media/<file name>'],
  ])('%j → %s', (name, problem) => {
    expect(entryNameProblem(name)).toBe(problem);
  });

  it('needs manifest.json at the root and caps the count and unpacked size', () => {
    const entry = (name: string, size = 1) => ({ name, size });
    expect(archiveProblems([entry('goi/manifest.json'), entry('goi/media/a.mp4')])).toContain(
      'manifest.json is not at the root of the archive',
    );
    const many = Array.from({ length: MAX_PACKAGE_ENTRIES }, (_, i) => entry(`media/${i}.png`));
    expect(archiveProblems([entry('manifest.json'), ...many])).toEqual([
      `${MAX_PACKAGE_ENTRIES + 1} entries, more than ${MAX_PACKAGE_ENTRIES}`,
    ]);
    expect(
      archiveProblems([entry('manifest.json'), entry('media/a.mp4', MAX_PACKAGE_BYTES)]),
    ).toEqual([`${MAX_PACKAGE_BYTES + 1} bytes unpacked, more than ${MAX_PACKAGE_BYTES}`]);
    expect(archiveProblems([entry('manifest.json'), entry('manifest.json')])).toEqual([
      'entry "manifest.json" appears twice',
    ]);
  });

  it('reports a damaged archive instead of throwing', () => {
    const archive = writeZip([{ name: 'manifest.json', data: Buffer.from('{}') }]);
    expect(packageProblems(archive.subarray(0, 20))).toEqual(['not a ZIP archive']);
    const flipped = Buffer.from(archive);
    flipped[30 + 'manifest.json'.length] ^= 0xff; // the first byte of the compressed manifest
    expect(() => readZip(flipped)[0]!.data()).toThrow();
  });
});

describe('manifest rules', () => {
  type Manifest = ReturnType<typeof sampleManifest>;
  const quiz = (m: Manifest) => m.tests[0]!.questions;
  const cases: [string, (m: Manifest) => void, string | null][] = [
    ['the sample', () => {}, null],
    [
      'true_false with keys other than T and F',
      (m) => {
        quiz(m)[2]!.answers = [
          { key: 'A', content: 'Đúng', correct: true },
          { key: 'B', content: 'Sai' },
        ];
      },
      'true_false: exactly the answers "T" and "F", one of them correct',
    ],
    [
      'an ordering item not marked correct',
      (m) => {
        (quiz(m)[4]!.answers as { correct?: boolean }[])[2]!.correct = false;
      },
      'ordering: at least 2 items, every item correct',
    ],
    [
      'single_choice with two correct answers',
      (m) => {
        (quiz(m)[0]!.answers as { correct?: boolean }[])[1]!.correct = true;
      },
      'single_choice: at least 2 answers, exactly 1 correct',
    ],
    [
      'a fill_in spelling not marked correct',
      (m) => {
        delete (quiz(m)[5]!.answers as { correct?: boolean }[])[1]!.correct;
      },
      'fill_in: at least 1 answer, every answer correct',
    ],
    [
      'an essay with answers',
      (m) => {
        quiz(m)[6]!.answers = [{ key: 'A', content: 'x', correct: true }];
      },
      'essay: no answers',
    ],
    [
      'an empty quiz value attaches nothing',
      (m) => {
        m.course.chapters[0]!.quiz = '';
      },
      null,
    ],
    [
      'a quiz ref no test has',
      (m) => {
        m.course.chapters[1]!.lectures[0]!.quiz = 'khong-co';
      },
      'chapter 2 lecture 1: no test has the ref "khong-co"',
    ],
    [
      'a file the archive lacks',
      (m) => {
        m.course.chapters[1]!.lectures[0]!.video = 'media/khong-co.mp4';
      },
      'chapter 2 lecture 1: media/khong-co.mp4 is not in the archive',
    ],
    [
      'a media path outside media/',
      (m) => {
        quiz(m)[1]!.media = [{ type: 'image', path: 'hinh.png' }];
      },
      'a media path is media/<file name>',
    ],
  ];

  it.each(cases)('%s', (_, change, problem) => {
    const manifest = sampleManifest();
    change(manifest);
    const problems = manifestProblems(manifest, sampleFiles);
    if (problem === null) expect(problems).toEqual([]);
    else expect(problems.join('\n')).toContain(problem);
  });

  it('finds a manifest inside a folder invalid, and extra root files harmless', () => {
    const dir = mkdtempSync(join(tmpdir(), 'lumora-package-'));
    try {
      cpSync(IMPORT_PACKAGE_SOURCE, join(dir, 'goi'), { recursive: true });
      const nested = writeZip(
        readZip(buildImportPackage()).map((e) => ({ name: `goi/${e.name}`, data: e.data() })),
      );
      expect(packageProblems(nested)).toContain('manifest.json is not at the root of the archive');

      const source = join(dir, 'goi');
      mkdirSync(join(source, 'media'), { recursive: true });
      writeFileSync(join(source, 'README.md'), '# Ghi chú khác\n');
      expect(packageProblems(buildImportPackage(source))).toEqual([]);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
