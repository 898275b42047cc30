// The media library as staff see it: every entry of an organization with its processing state,
// the bytes received for it, and the simulated encoder that moves it to ready.
import { randomBytes } from 'node:crypto';
import { iso } from '../clock.js';
import type { Database } from '../store/database.js';
import type { MediaAsset as LearningMedia } from '../store/learning-types.js';
import { newId } from '../security/tokens.js';

export type LibraryType = 'video' | 'pdf' | 'image' | 'avatar';
export type LibraryStatus = 'uploading' | 'processing' | 'ready' | 'failed';
export type Step = 'probe' | 'transcode' | 'package' | 'thumbnail';
export const STEPS: readonly Step[] = ['probe', 'transcode', 'package', 'thumbnail'];

export interface LibraryEntry {
  id: string;
  orgId: string;
  type: LibraryType;
  title: string | null;
  fileName: string;
  mimeType: string;
  status: LibraryStatus;
  progressPct: number;
  processingError: string | null;
  steps: Step[];
  origin: 'app_upload' | 'provider_sync';
  sizeBytes: number;
  durationSec: number | null;
  thumbnailUrl: string | null;
  hiddenAt: number | null;
  createdAt: number;
  /** Bytes stored so far (multipart: the whole file at once; resumable: appended by PATCH). */
  chunks: Buffer[];
  offset: number;
  /** Every body byte that reached the resumable endpoint, kept or not. */
  received: number;
  creations: number;
  patches: number;
  /** Secret the upload instruction hands out; the resumable endpoint accepts only it. */
  uploadToken: string | null;
  /** The resumable upload was created (POST on the endpoint). */
  tusCreated: boolean;
}

export interface Capabilities {
  videoUpload: 'multipart' | 'tus';
  tusChunkSize: number | null;
  localVod: boolean;
}

export class MediaLibrary {
  readonly entries = new Map<string, LibraryEntry>();
  readonly capabilities: Capabilities = { videoUpload: 'tus', tusChunkSize: null, localVod: true };
  /** Armed by the development switch: the next PATCH drops its connection after this many bytes. */
  dropAfterBytes: number | null = null;
  /** PATCH requests let through before the armed drop applies. */
  dropSkipPatches = 0;
  /** Reads of a processing entry before the encoder moves one step on its own. */
  readsPerStep = 1;
  private reads = new Map<string, number>();

  constructor(private readonly db: Database) {}

  /** Entries for what the learning side already plays, so the library starts filled. */
  adoptSeeded(now: number): void {
    for (const media of this.db.learning.media.values()) {
      if (this.entries.has(media.id)) continue;
      this.entries.set(media.id, {
        id: media.id,
        orgId: media.orgId,
        type: media.type === 'document' ? 'pdf' : media.type,
        title: media.title,
        fileName: media.fileName,
        mimeType: media.mimeType,
        status: 'ready',
        progressPct: 100,
        processingError: null,
        steps: media.type === 'video' ? [...STEPS] : [],
        origin: 'app_upload',
        sizeBytes: media.sizeBytes,
        durationSec: media.durationSec,
        thumbnailUrl: null,
        hiddenAt: null,
        createdAt: now,
        chunks: [],
        offset: media.sizeBytes,
        received: 0,
        creations: 0,
        patches: 0,
        uploadToken: null,
        tusCreated: false,
      });
    }
  }

  create(input: {
    orgId: string;
    type: LibraryType;
    fileName: string;
    mimeType: string;
    sizeBytes: number;
    title: string | null;
    status: LibraryStatus;
    now: number;
    resumable: boolean;
  }): LibraryEntry {
    const entry: LibraryEntry = {
      id: newId(),
      orgId: input.orgId,
      type: input.type,
      title: input.title,
      fileName: input.fileName,
      mimeType: input.mimeType,
      status: input.status,
      progressPct: 0,
      processingError: null,
      steps: [],
      origin: 'app_upload',
      sizeBytes: input.sizeBytes,
      durationSec: null,
      thumbnailUrl: null,
      hiddenAt: null,
      createdAt: input.now,
      chunks: [],
      offset: 0,
      received: 0,
      creations: 0,
      patches: 0,
      uploadToken: input.resumable ? randomBytes(24).toString('base64url') : null,
      tusCreated: false,
    };
    this.entries.set(entry.id, entry);
    return entry;
  }

  /** The whole file arrived: images and PDFs are ready, videos go to the encoder. */
  complete(entry: LibraryEntry): void {
    if (entry.type === 'video') {
      entry.status = 'processing';
      entry.progressPct = 0;
      entry.steps = [];
    } else {
      this.markReady(entry);
    }
  }

  /** One step of the simulated encoder; `failed` ends it with an error instead. */
  advance(entry: LibraryEntry, outcome: 'step' | 'ready' | 'failed' = 'step'): void {
    if (entry.status !== 'processing') return;
    if (outcome === 'failed') {
      entry.status = 'failed';
      entry.processingError = 'Encoder stopped: unsupported codec';
      return;
    }
    if (outcome === 'ready') {
      entry.steps = [...STEPS];
      this.markReady(entry);
      return;
    }
    const next = STEPS[entry.steps.length];
    if (!next) {
      this.markReady(entry);
      return;
    }
    entry.steps.push(next);
    entry.progressPct = Math.round((entry.steps.length / STEPS.length) * 100);
    if (entry.steps.length === STEPS.length) this.markReady(entry);
  }

  /** A read of a processing entry; after enough reads the encoder moves on by itself. */
  noticeRead(entry: LibraryEntry): void {
    if (entry.status !== 'processing') return;
    const seen = (this.reads.get(entry.id) ?? 0) + 1;
    if (seen >= this.readsPerStep) {
      this.reads.delete(entry.id);
      this.advance(entry);
    } else {
      this.reads.set(entry.id, seen);
    }
  }

  retry(entry: LibraryEntry): void {
    entry.status = 'processing';
    entry.processingError = null;
    entry.progressPct = 0;
    entry.steps = [];
  }

  private markReady(entry: LibraryEntry): void {
    entry.status = 'ready';
    entry.progressPct = 100;
    // The learning side plays ready entries; a finished video plays the sample stream.
    const sample = [...this.db.learning.media.values()].find((m) =>
      entry.type === 'video' ? m.type === 'video' : m.type === 'document',
    );
    const learningType =
      entry.type === 'pdf' ? 'document' : entry.type === 'video' ? 'video' : 'image';
    if (entry.type === 'video') entry.durationSec = sample?.durationSec ?? 60;
    const record: LearningMedia = {
      id: entry.id,
      orgId: entry.orgId,
      type: learningType,
      title: entry.title ?? entry.fileName,
      fileName: entry.fileName,
      mimeType: entry.mimeType,
      sizeBytes: entry.sizeBytes,
      durationSec: entry.durationSec,
      pages: sample && entry.type === 'pdf' ? sample.pages : null,
      cdnPath: sample && entry.type !== 'image' ? sample.cdnPath : `uploads/${entry.id}`,
      thumbnailPath: entry.type === 'video' ? (sample?.thumbnailPath ?? null) : null,
      embedPath: null,
    };
    this.db.learning.media.set(entry.id, record);
  }

  remove(entry: LibraryEntry): void {
    this.entries.delete(entry.id);
    this.db.learning.media.delete(entry.id);
  }

  references(id: string): { lectures: number; questions: number } {
    const lectures = new Set<string>();
    for (const item of this.db.learning.items.values()) {
      if (item.mediaId === id) lectures.add(item.lectureId);
    }
    let questions = 0;
    for (const question of this.db.exams.questions.values()) {
      if (question.media.some((m) => m.mediaId === id)) questions += 1;
    }
    return { lectures: lectures.size, questions };
  }

  view(entry: LibraryEntry) {
    return {
      id: entry.id,
      type: entry.type,
      title: entry.title,
      fileName: entry.fileName,
      status: entry.status,
      progressPct: entry.progressPct,
      processingError: entry.processingError,
      processingSteps: entry.steps.map((step) => ({ step })),
      provider: 'local',
      providerLibraryId: null,
      providerAssetId: null,
      providerMeta: null,
      origin: entry.origin,
      ownedByApp: true,
      durationSec: entry.durationSec,
      sizeBytes: entry.sizeBytes,
      thumbnailUrl: entry.thumbnailUrl,
      hiddenAt: entry.hiddenAt === null ? null : iso(entry.hiddenAt),
      createdAt: iso(entry.createdAt),
      organizationName: this.db.organizations.get(entry.orgId)?.name ?? null,
    };
  }
}

const libraries = new WeakMap<Database, MediaLibrary>();

/** The library of one service instance. */
export function libraryOf(db: Database, now: number): MediaLibrary {
  let library = libraries.get(db);
  if (!library) {
    library = new MediaLibrary(db);
    library.adoptSeeded(now);
    libraries.set(db, library);
  }
  return library;
}
